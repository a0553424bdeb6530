#include "engine/scene/ComponentRegistry.h"

#include <stdexcept>

#include "engine/ui/WidgetComponents.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance()
{
    static ComponentRegistry registry;
    // The engine's own widgets are always known.
    static const bool widgetsRegistered = (WidgetComponents::Register(registry), true);
    (void)widgetsRegistered;
    return registry;
}

void ComponentRegistry::Register(const std::string& typeName, Factory factory, Reader reader)
{
    if (typeName.empty() || !factory) {
        throw std::invalid_argument("a component type needs a name and a factory");
    }
    entries[typeName] = Entry{std::move(factory), std::move(reader)};
}

const ComponentRegistry::Entry* ComponentRegistry::Find(const std::string& typeName) const
{
    const auto found = entries.find(typeName);
    return found == entries.end() ? nullptr : &found->second;
}

void ComponentRegistry::Unregister(const std::string& typeName)
{
    entries.erase(typeName);
}

}  // namespace engine

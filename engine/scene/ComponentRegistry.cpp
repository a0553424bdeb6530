/*
 * Fills and searches two tables keyed by name: one leads from a component type to its factory and
 * settings reader, the other from a type and a method joined by a dot to a typed call. The
 * header's templates wrap typed arguments and pass them to Register and AddMethod here, and
 * BindMethod starts from FindMethod. Registering a name again replaces its entry, and a failed
 * lookup gives null.
 */
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <stdexcept>

#include "engine/scene/Scene.h"

namespace engine {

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
    // Calls that BindMethod has already handed out are copies and do not go away with these
    // entries.
    std::erase_if(methods, [&typeName](const auto& entry) { return entry.second.typeName == typeName; });
}

bool ComponentRegistry::TargetInScene(const GameObject* object)
{
    return Scene::Instance().Contains(object);
}

void ComponentRegistry::AddMethod(const std::string& typeName, const std::string& methodName, Method method)
{
    // FindMethod splits a name at its first dot, so a type "A.B" would be taken for type "A" in
    // its messages.
    if (typeName.empty() || methodName.empty() || typeName.find('.') != std::string::npos ||
        methodName.find('.') != std::string::npos) {
        throw std::invalid_argument("a method needs a type name and a method name without dots");
    }
    methods[typeName + "." + methodName] = std::move(method);
}

const ComponentRegistry::Method* ComponentRegistry::FindMethod(const std::string& name,
                                                               std::string& problem) const
{
    const auto found = methods.find(name);
    if (found != methods.end()) {
        return &found->second;
    }
    const size_t dot = name.find('.');
    if (dot == std::string::npos) {
        problem = "'" + name + "' is not <ComponentType>.<Method>";
        return nullptr;
    }
    const std::string typeName = name.substr(0, dot);
    // Looks among the methods, not in `entries`: a type registered without methods is reported as
    // offering none.
    const bool typeKnown = std::any_of(methods.begin(), methods.end(), [&typeName](const auto& entry) {
        return entry.second.typeName == typeName;
    });
    problem = typeKnown ? "component type " + typeName + " has no method '" + name.substr(dot + 1) + "'"
                        : "no component type '" + typeName + "' offers methods";
    return nullptr;
}

}  // namespace engine

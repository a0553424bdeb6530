#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace engine {

class LayoutSettings;

// Maps the component type names used in screen-set files to a factory and a settings reader.
// Each component type that may appear in a file is registered once at start-up, before the
// first screen set is loaded, for example:
//   ComponentRegistry::Instance().Register<Tipping>("Tipping", [](Tipping& tip, const LayoutSettings& s) {
//       s.Read("fitTextPreferredWidth", tip.fitTextPreferredWidth);
//       tip.mText = s.GetComponent<Label>("mText");
//   });
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    using Reader = std::function<void(Component&, const LayoutSettings&)>;
    struct Entry {
        Factory factory;
        Reader reader;
    };

    static ComponentRegistry& Instance();

    // Registers (or replaces) a type name with its factory and settings reader (may be empty).
    void Register(const std::string& typeName, Factory factory, Reader reader = {});
    // Registers a default-constructible component type with a typed settings reader.
    template <class T>
    void Register(const std::string& typeName, std::function<void(T&, const LayoutSettings&)> reader = {})
    {
        Reader untyped;
        if (reader) {
            untyped = [reader](Component& component, const LayoutSettings& settings) {
                reader(static_cast<T&>(component), settings);
            };
        }
        Register(typeName, [] { return std::make_unique<T>(); }, std::move(untyped));
    }
    // The entry of a type name, or null.
    const Entry* Find(const std::string& typeName) const;
    void Unregister(const std::string& typeName);

private:
    ComponentRegistry() = default;

    std::map<std::string, Entry> entries;
};

}  // namespace engine

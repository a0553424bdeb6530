#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

class LayoutSettings;

// Maps the component type names used in screen-set files to a factory and a settings reader,
// and the names "<ComponentType>.<Method>" of methods that files bind to widget events. Each
// component type that may appear in a file is registered once at start-up, before the first
// screen set is loaded, with the methods it offers, for example:
//   auto& registry = ComponentRegistry::Instance();
//   registry.Register<Tipping>("Tipping", [](Tipping& tip, const LayoutSettings& s) {
//       s.Read("fitTextPreferredWidth", tip.fitTextPreferredWidth);
//   });
//   registry.RegisterMethod<GameCreateRole>("GameCreateRole", "OnNextClicked",
//   &GameCreateRole::OnNextClicked);
// A file then binds { "target": "Canvas/GameCreateRole", "method": "GameCreateRole.OnNextClicked" }
// in a button's "onClick" (see LayoutLoader). The reader reads plain values; references to
// objects and components (Tipping's "mText") and handlers are declared by the component in
// Component::DeclareReferences, which serves both the loader and Instantiate. A reader must ask
// about every setting name it knows (see LayoutSettings): names nothing asked about, and not
// declared as references, fail the load.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    using Reader = std::function<void(Component&, const LayoutSettings&)>;
    struct Entry {
        Factory factory;
        Reader reader;
    };

    // The registry of the process, which always knows the engine's own widgets. It is made
    // where the widgets are (engine/ui/WidgetComponents.cpp), so that the scene below them need
    // not know them.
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
        Register(
            typeName, [] { return std::make_unique<T>(); }, std::move(untyped));
    }
    // The entry of a type name, or null.
    const Entry* Find(const std::string& typeName) const;
    void Unregister(const std::string& typeName);

    // --- methods that screen-set files bind to events
    // Registers (or replaces) `method` of component type T as "<typeName>.<methodName>". Its
    // return value, if any, is dropped.
    template <class T, class R, class... Params>
    void RegisterMethod(const std::string& typeName, const std::string& methodName, R (T::*method)(Params...))
    {
        std::function<void(T&, Params...)> body = [method](T& component, Params... args) {
            (component.*method)(args...);
        };
        AddTypedMethod<T>(typeName, methodName, std::move(body));
    }
    template <class T, class R, class... Params>
    void RegisterMethod(const std::string& typeName, const std::string& methodName,
                        R (T::*method)(Params...) const)
    {
        std::function<void(T&, Params...)> body = [method](T& component, Params... args) {
            (component.*method)(args...);
        };
        AddTypedMethod<T>(typeName, methodName, std::move(body));
    }
    // A call of the registered method `name` ("<ComponentType>.<Method>") on the first component
    // of that type on `target`, for an event that passes Args (a method without parameters
    // suits every event). On failure it is empty and `problem` says why.
    template <class... Args>
    std::function<void(GameObject*, Args...)> BindMethod(const std::string& name, const GameObject& target,
                                                         std::string& problem) const
    {
        const Method* method = FindMethod(name, problem);
        if (method == nullptr) {
            return {};
        }
        if (method->find(target) == nullptr) {
            problem = target.GetPath() + " has no component " + method->typeName;
            return {};
        }
        if (const auto* exact = std::any_cast<std::function<void(GameObject*, Args...)>>(&method->call)) {
            return *exact;
        }
        if (const auto* bare = std::any_cast<std::function<void(GameObject*)>>(&method->call)) {
            return [call = *bare](GameObject* object, Args...) { call(object); };
        }
        problem = name + " does not take the arguments this event passes";
        return {};
    }

private:
    // A registered method: how to find its component on an object and a typed call (a
    // std::function<void(GameObject*, Params...)>).
    struct Method {
        std::string typeName;
        std::function<Component*(const GameObject&)> find;
        std::any call;
    };

    ComponentRegistry() = default;

    template <class T, class... Params>
    void AddTypedMethod(const std::string& typeName, const std::string& methodName,
                        std::function<void(T&, Params...)> body)
    {
        const std::string name = typeName + "." + methodName;
        std::function<void(GameObject*, Params...)> call = [body, name](GameObject* object, Params... args) {
            T* component = TargetOf<T>(object, name);
            body(*component, args...);
        };
        AddMethod(typeName, methodName,
                  Method{typeName,
                         [](const GameObject& object) -> Component* {
                             return dynamic_cast<Component*>(object.GetComponent<T>());
                         },
                         std::move(call)});
    }
    void AddMethod(const std::string& typeName, const std::string& methodName, Method method);
    // The component a bound method `name` is called on; a std::runtime_error when the target
    // object was destroyed or has no T any more.
    template <class T>
    static T* TargetOf(GameObject* object, const std::string& name)
    {
        if (!TargetInScene(object)) {
            throw std::runtime_error(name + ": the object it was bound to is gone");
        }
        T* component = object->GetComponent<T>();
        if (component == nullptr) {
            throw std::runtime_error(object->GetPath() + " has no component for " + name);
        }
        return component;
    }
    static bool TargetInScene(const GameObject* object);
    // The method called `name`, or null with the reason in `problem`.
    const Method* FindMethod(const std::string& name, std::string& problem) const;

    std::map<std::string, Entry> entries;
    std::map<std::string, Method> methods;
};

}  // namespace engine

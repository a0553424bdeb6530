#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/scene/ReferenceMap.h"

namespace engine {

// The references a component holds, declared once in Component::DeclareReferences and used
// for two jobs:
// - reading a screen-set file: each declared name is a setting holding an object path (a list
//   of them, or a list of handlers), read into the field when present;
// - copying (GameObject::Instantiate): each declared field of the copy is set from the
//   original's, pointed into the copied subtree where the original's target lies inside it.
// A field is an object (GameObject*), a component, or an interface components implement; a
// reference with side effects (joining a group, showing a label) is declared by its getter and
// setter instead. For example:
//   void GameApp::DeclareReferences(engine::ReferenceFields& fields)
//   {
//       fields.Field("tip", &GameApp::tip);
//       fields.List("headParts", &GameApp::headParts);
//       fields.Field("group", &GameApp::GetGroup, &GameApp::SetGroup);
//       fields.Handlers("onDone", &GameApp::onDone);
//   }
class ReferenceFields {
public:
    // Reads the declared settings of `component` from a screen-set file.
    ReferenceFields(Component& component, const LayoutSettings& settings);
    // Sets the declared fields of `copy` from `original`, through `map`.
    ReferenceFields(const Component& original, Component& copy, const ReferenceMap& map);

    // A reference held in a field.
    template <class C, class T>
    void Field(const std::string& name, T* C::*member)
    {
        C& target = Target<C>();
        if (settings != nullptr) {
            if (settings->Has(name)) {
                target.*member = Resolve<T>(name);
            }
        } else {
            target.*member = map->Remap(Original<C>().*member);
        }
    }
    // A reference set through accessors.
    template <class C, class T, class Result>
    void Field(const std::string& name, T* (C::*get)() const, Result (C::*set)(T*))
    {
        C& target = Target<C>();
        if (settings != nullptr) {
            if (settings->Has(name)) {
                (target.*set)(Resolve<T>(name));
            }
        } else {
            (target.*set)(map->Remap((Original<C>().*get)()));
        }
    }
    // A list of references; a null entry in a file is a null entry of the list.
    template <class C, class T>
    void List(const std::string& name, std::vector<T*> C::*member)
    {
        C& target = Target<C>();
        if (settings != nullptr) {
            if (settings->Has(name)) {
                std::vector<T*> list;
                for (GameObject* object : settings->GetObjects(name, true)) {
                    list.push_back(object == nullptr ? nullptr : ResolveOn<T>(*object, name));
                }
                target.*member = std::move(list);
            }
        } else {
            target.*member = Original<C>().*member;
            map->RemapAll(target.*member);
        }
    }
    // The handlers bound to an event (its persistent listeners).
    template <class C, class... Args>
    void Handlers(const std::string& name, Event<Args...> C::*member)
    {
        C& target = Target<C>();
        if (settings != nullptr) {
            settings->ReadHandlers(name, target.*member);
        } else {
            (target.*member).CopyPersistentListeners(Original<C>().*member);
            (target.*member).RemapPersistentTargets(*map);
        }
    }

private:
    template <class C>
    C& Target() const
    {
        return static_cast<C&>(target);
    }
    template <class C>
    const C& Original() const
    {
        return static_cast<const C&>(*original);
    }
    template <class T>
    T* Resolve(const std::string& name) const
    {
        GameObject* object = settings->GetObject(name);
        return object == nullptr ? nullptr : ResolveOn<T>(*object, name);
    }
    template <class T>
    T* ResolveOn(GameObject& object, const std::string& name) const
    {
        if constexpr (std::is_same_v<T, GameObject>) {
            return &object;
        } else {
            return settings->ComponentOn<T>(object, name);
        }
    }

    Component& target;
    // Reading a file.
    const LayoutSettings* settings = nullptr;
    // Copying.
    const Component* original = nullptr;
    const ReferenceMap* map = nullptr;
};

}  // namespace engine

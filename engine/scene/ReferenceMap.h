#pragma once

#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class GameObject;

// What a copy made by GameObject::Instantiate maps: each object and component of the original
// subtree to its copy. A copied component calls Remap on the references it holds so that
// references into the copied subtree point into the copy; references elsewhere stay as they are.
class ReferenceMap {
public:
    void Add(const GameObject* original, GameObject* copy);
    void Add(const Component* original, Component* copy);
    // The copy of `original`, or null when it lies outside the copied subtree.
    GameObject* FindCopy(const GameObject* original) const;
    Component* FindCopy(const Component* original) const;

    // The copy of `original` when it was copied, else `original` itself.
    template <class T>
    T* Remap(T* original) const
    {
        if (original == nullptr) {
            return nullptr;
        }
        if constexpr (std::is_base_of_v<GameObject, T>) {
            GameObject* copy = FindCopy(static_cast<const GameObject*>(original));
            return copy != nullptr ? static_cast<T*>(copy) : original;
        } else {
            // A component type, or an interface that components implement.
            const Component* component = nullptr;
            if constexpr (std::is_base_of_v<Component, T>) {
                component = static_cast<const Component*>(original);
            } else {
                component = dynamic_cast<const Component*>(original);
            }
            Component* copy = FindCopy(component);
            return copy != nullptr ? dynamic_cast<T*>(copy) : original;
        }
    }

    // Remaps every entry of a list of references.
    template <class T>
    void RemapAll(std::vector<T*>& references) const
    {
        for (T*& reference : references) {
            reference = Remap(reference);
        }
    }

private:
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

}  // namespace engine

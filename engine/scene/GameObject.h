#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Component;
class RectTransform;
class ReferenceMap;
class Scene;

// An object of the screen tree: a name, a layer, an active-self flag, a parent and ordered
// children, a layout rectangle (RectTransform) and components. It is active in the hierarchy
// when it and all its ancestors are active. Objects are made with Create or Instantiate (or by
// loading a screen set), owned by their parent (a root by the Scene), and removed with Destroy,
// which takes effect at the end of the frame.
class GameObject {
public:
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // --- making and removing objects
    // A new active object, the last child of `parent` (a root when null).
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // A deep copy of `original` (components, children, settings) as the last child of
    // `parent` (a root when null), named "<name>(Clone)". References inside the copied subtree
    // point into the copy. With `worldPositionStays` the copy keeps the original's world
    // position, rotation and scale; otherwise it keeps its local values.
    static GameObject* Instantiate(const GameObject& original, GameObject* parent,
                                   bool worldPositionStays = false);
    // Destroys the object and its subtree at the end of the current frame (OnDisable, then
    // OnDestroy). Null is ignored. Unlike the usual engine rule that an object takes effect at
    // once, an object destroyed in a callback (a click, an Update, a routine) finishes its frame:
    // until the frame ends it stays in the tree (Find still finds it) and its components still
    // get the rest of the frame's hooks (Update, routines, LateUpdate, size reports); only input
    // stops reaching it at once (IsDestroyRequested).
    static void Destroy(GameObject* object);
    // Destroys one component at the end of the current frame. The layout rectangle cannot be.
    static void Destroy(Component* component);
    // Keeps the object (made a root if it is not) when another screen set is loaded.
    static void DontDestroyOnLoad(GameObject* object);
    // The object at a path of names from a root, "Canvas/Main/NextButton"; inactive objects
    // included. Null when there is none. Where several objects on the way share a name, the
    // first in hierarchy order that leads to the whole path is taken. This is the engine's one
    // lookup by path: Scene::Find, SceneDriver::Find and layout references all use it.
    static GameObject* Find(std::string_view path);

    // --- name, layer, activity
    const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    int GetLayer() const { return layer; }
    void SetLayer(int value) { layer = value; }
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    // Changes the active-self flag; the objects of the subtree that become active or inactive
    // in the hierarchy get Awake/OnEnable or OnDisable, in hierarchy order.
    void SetActive(bool active);
    // Whether Destroy was called on it or an ancestor.
    bool IsDestroyRequested() const { return destroyRequested; }
    bool IsDontDestroyOnLoad() const { return dontDestroyOnLoad; }
    // The names from the root down, joined with '/'.
    std::string GetPath() const;

    // --- hierarchy
    GameObject* GetParent() const { return parent; }
    int GetChildCount() const { return static_cast<int>(children.size()); }
    // The children, in order.
    std::vector<GameObject*> GetChildren() const;
    // The child at `index` (std::out_of_range when there is none).
    GameObject* GetChild(int index) const;
    // The descendant at a relative path of names ("Panel/Label"), found as Find does; null when
    // there is none, this object for an empty path.
    GameObject* FindChild(std::string_view path) const;
    // Moves the object under `newParent` (a root when null) as its last child. With
    // `worldPositionStays` it keeps its world position, rotation and scale.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    // The position among its parent's children (or among the roots).
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Whether `other` is this object or one of its ancestors.
    bool IsChildOf(const GameObject& other) const;

    // --- components
    RectTransform& GetRectTransform() const { return *rectTransform; }
    // Adds a component made from `args`; on an active object it gets Awake and OnEnable at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // Adds a component made elsewhere (the screen-set loader, copies).
    Component* AddComponent(std::unique_ptr<Component> component);
    // The first component of type T on this object (the layout rectangle included), or null.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // The first T on this object or its descendants, in hierarchy order. Without
    // `includeInactive`, inactive objects (and the subtrees under them) are skipped.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The first T on this object or its nearest ancestor that has one. Without
    // `includeInactive`, only objects active in the hierarchy count.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    // The components other than the layout rectangle, in the order they were added.
    std::vector<Component*> GetComponentList() const;

    // Visits the layout rectangle and components of this object and its descendants in
    // hierarchy order (inactive subtrees skipped unless `includeInactive`) until `visit`
    // returns false.
    void VisitComponentsInChildren(bool includeInactive, const std::function<bool(Component&)>& visit) const;
    // Visits the components of this object and its ancestors, nearest first, until `visit`
    // returns false.
    void VisitComponentsInParent(bool includeInactive, const std::function<bool(Component&)>& visit) const;

private:
    friend class Scene;

    explicit GameObject(std::string objectName);
    // Copies this object and its subtree, unattached, recording every copy in `map`.
    // `copies` pairs each original component with its copy.
    std::unique_ptr<GameObject> CopyTree(ReferenceMap& map,
                                         std::vector<std::pair<const Component*, Component*>>& copies) const;
    // The object at the path `names` below one level of siblings (see Find).
    static GameObject* FindPath(const std::vector<std::unique_ptr<GameObject>>& level,
                                std::span<const std::string_view> names);
    bool VisitOwn(const std::function<bool(Component&)>& visit) const;
    bool VisitSubtree(bool includeInactive, const std::function<bool(Component&)>& visit) const;

    // --- identity and state
    std::string name;
    int layer = 0;
    bool activeSelf = true;
    bool destroyRequested = false;
    bool dontDestroyOnLoad = false;
    // --- hierarchy (the parent owns its children; the Scene owns the roots)
    GameObject* parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> children;
    // --- components
    std::unique_ptr<RectTransform> rectTransform;
    std::vector<std::unique_ptr<Component>> components;
};

}  // namespace engine

#include "engine/scene/Component.h"

namespace engine {

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args)
{
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::GetComponent() const
{
    T* found = nullptr;
    VisitOwn([&found](Component& component) {
        found = dynamic_cast<T*>(&component);
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const
{
    std::vector<T*> found;
    VisitOwn([&found](Component& component) {
        if (T* typed = dynamic_cast<T*>(&component)) {
            found.push_back(typed);
        }
        return true;
    });
    return found;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    T* found = nullptr;
    VisitComponentsInChildren(includeInactive, [&found](Component& component) {
        found = dynamic_cast<T*>(&component);
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> found;
    VisitComponentsInChildren(includeInactive, [&found](Component& component) {
        if (T* typed = dynamic_cast<T*>(&component)) {
            found.push_back(typed);
        }
        return true;
    });
    return found;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const
{
    T* found = nullptr;
    VisitComponentsInParent(includeInactive, [&found](Component& component) {
        found = dynamic_cast<T*>(&component);
        return found == nullptr;
    });
    return found;
}

}  // namespace engine

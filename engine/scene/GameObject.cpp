/*
 * Builds, copies, moves, finds and walks the objects of the scene tree. Each object owns its
 * children and components, the scene owns the roots, and a new object, a copied tree and a
 * reparented object all enter through Scene::Attach. While creation is suspended, AddComponent,
 * SetActive and SetParent change the tree only; at other times they also have the scene sync what
 * changed. Destruction is only requested here and left to the scene. The component visitors stop
 * as soon as the callback returns false.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/scene/RectTransform.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/scene/ReferenceMap.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// The world placement of an object, kept across a change of parent.
struct WorldPlacement {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

WorldPlacement PlacementOf(const RectTransform& rect)
{
    return {rect.GetPosition(), rect.GetRotation(), rect.GetLossyScale()};
}

void Place(RectTransform& rect, const WorldPlacement& placement)
{
    rect.SetRotation(placement.rotation);
    rect.SetLossyScale(placement.scale);
    rect.SetPosition(placement.position);
}

// The views point into the caller's text, which must outlive them. A trailing slash adds nothing,
// but other empty parts are kept: "a//b/" gives "a", "" and "b".
std::vector<std::string_view> SplitPath(std::string_view path)
{
    std::vector<std::string_view> names;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        names.push_back(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return names;
}

}  // namespace

GameObject::GameObject(std::string objectName)
    : name(std::move(objectName)), rectTransform(std::make_unique<RectTransform>())
{
    rectTransform->gameObject = this;
}

GameObject::~GameObject() = default;

// --- making and removing objects

GameObject* GameObject::Create(std::string name, GameObject* parent)
{
    Scene& scene = Scene::Instance();
    GameObject* raw = scene.Attach(std::unique_ptr<GameObject>(new GameObject(std::move(name))), parent);
    // The starting size counts as already reported, so it is not taken for a change later. Inside
    // a batch this step is skipped.
    if (!scene.CreationSuspended()) {
        scene.TakeSizesAsReported(*raw);
    }
    return raw;
}

// Copies this object and, by recursion, its subtree, noting in `map` which copy stands for which
// original. Creation must be suspended, or AddComponent would sync components of a tree that is
// not in the scene yet. References are left to the caller, as one may lead to an object copied
// later.
std::unique_ptr<GameObject> GameObject::CopyTree(
    ReferenceMap& map, std::vector<std::pair<const Component*, Component*>>& copies) const
{
    std::unique_ptr<GameObject> copy(new GameObject(name));
    copy->activeSelf = activeSelf;
    copy->layer = layer;
    copy->rectTransform->CopyLayoutFrom(*rectTransform);
    map.Add(this, copy.get());
    map.Add(rectTransform.get(), copy->rectTransform.get());
    for (const auto& component : components) {
        Component* cloned = copy->AddComponent(component->Clone());
        map.Add(component.get(), cloned);
        copies.emplace_back(component.get(), cloned);
    }
    for (const auto& child : children) {
        std::unique_ptr<GameObject> childCopy = child->CopyTree(map, copies);
        childCopy->parent = copy.get();
        copy->children.push_back(std::move(childCopy));
    }
    return copy;
}

GameObject* GameObject::Instantiate(const GameObject& original, GameObject* parent, bool worldPositionStays)
{
    Scene& scene = Scene::Instance();
    ReferenceMap map;
    std::vector<std::pair<const Component*, Component*>> copies;
    GameObject* copy = nullptr;
    scene.BeginCreation();
    try {
        std::unique_ptr<GameObject> tree = original.CopyTree(map, copies);
        // Only the root is renamed: "Row" with a child "Icon" becomes "Row(Clone)" with a child
        // "Icon".
        tree->name += "(Clone)";
        copy = scene.Attach(std::move(tree), parent);
        if (worldPositionStays) {
            Place(copy->GetRectTransform(), PlacementOf(original.GetRectTransform()));
        }
        // The map is complete by now, so a reference into the original subtree finds its copy
        // whatever the order of copying was.
        for (const auto& [originalComponent, componentCopy] : copies) {
            ReferenceFields fields(*originalComponent, *componentCopy, map);
            componentCopy->DeclareReferences(fields);
        }
    } catch (...) {
        // The batch is closed on failure too, or creation would stay suspended. A tree not yet
        // attached is freed by its unique_ptr; an attached one is freed when the pointer returned
        // by Detach is dropped.
        scene.EndCreation();
        if (copy != nullptr) {
            scene.Detach(*copy);
        }
        throw;
    }
    scene.EndCreation();
    // Inside an outer batch (a copy made while a screen set is read) the batch finishes it.
    if (!scene.CreationSuspended()) {
        scene.FinishCreation(*copy);
    }
    return copy;
}

void GameObject::Destroy(GameObject* object)
{
    if (object != nullptr) {
        Scene::Instance().RequestDestroy(*object);
    }
}

void GameObject::Destroy(Component* component)
{
    if (component != nullptr) {
        Scene::Instance().RequestDestroy(*component);
    }
}

void GameObject::DontDestroyOnLoad(GameObject* object)
{
    if (object == nullptr) {
        return;
    }
    // A child is owned by its parent and would go with it, so the object becomes a root first,
    // keeping its world placement.
    if (object->parent != nullptr) {
        object->SetParent(nullptr, true);
    }
    object->dontDestroyOnLoad = true;
}

GameObject* GameObject::Find(std::string_view path)
{
    const std::vector<std::string_view> names = SplitPath(path);
    return FindPath(Scene::Instance().roots, names);
}

// Searches depth first and backtracks: for "A/B" with two objects named A on this level, of which
// only the second has a child B, the first gives null and the loop goes on to the second. Inactive
// objects are found too.
GameObject* GameObject::FindPath(const std::vector<std::unique_ptr<GameObject>>& level,
                                 std::span<const std::string_view> names)
{
    if (names.empty()) {
        return nullptr;
    }
    for (const auto& object : level) {
        if (object->name != names.front()) {
            continue;
        }
        if (names.size() == 1) {
            return object.get();
        }
        if (GameObject* found = FindPath(object->children, names.subspan(1))) {
            return found;
        }
    }
    return nullptr;
}

// --- name, layer, activity

bool GameObject::ActiveInHierarchy() const
{
    for (const GameObject* object = this; object != nullptr; object = object->parent) {
        if (!object->activeSelf) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active)
{
    if (activeSelf == active) {
        return;
    }
    activeSelf = active;
    Scene& scene = Scene::Instance();
    if (!scene.CreationSuspended()) {
        scene.SyncSubtree(*this);
    }
}

std::string GameObject::GetPath() const
{
    // From the object up to its root, then joined from the root down: no recursion, however
    // deep the tree.
    std::vector<const GameObject*> chain;
    std::size_t length = 0;
    for (const GameObject* at = this; at != nullptr; at = at->parent) {
        chain.push_back(at);
        // The extra one is for the slash. The root has none before it, so "Canvas/Row" reserves 7
        // + 4 = 11 for 10 characters.
        length += at->name.size() + 1;
    }
    std::string path;
    path.reserve(length);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) {
            path += '/';
        }
        path += (*it)->name;
    }
    return path;
}

// --- hierarchy

std::vector<GameObject*> GameObject::GetChildren() const
{
    std::vector<GameObject*> list;
    list.reserve(children.size());
    for (const auto& child : children) {
        list.push_back(child.get());
    }
    return list;
}

GameObject* GameObject::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount()) {
        throw std::out_of_range("child index " + std::to_string(index) + " out of range for " + GetPath());
    }
    return children[static_cast<size_t>(index)].get();
}

GameObject* GameObject::FindChild(std::string_view path) const
{
    const std::vector<std::string_view> names = SplitPath(path);
    // An empty path means this object itself, whereas Find gives null for one.
    if (names.empty()) {
        return const_cast<GameObject*>(this);
    }
    return FindPath(children, names);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays)
{
    if (newParent == parent) {
        return;
    }
    // IsChildOf counts the object itself, so this also refuses making it its own parent. A loop in
    // the tree would keep walks up to the root from ending.
    if (newParent != nullptr && newParent->IsChildOf(*this)) {
        throw std::invalid_argument("cannot make " + GetPath() + " a child of its own descendant " +
                                    newParent->GetPath());
    }
    // Read before detaching, because the world values depend on the present parent.
    const WorldPlacement placement = PlacementOf(*rectTransform);
    Scene& scene = Scene::Instance();
    // Ownership passes from the old list of siblings to the new one; the object itself is not
    // remade, so pointers to it stay valid.
    scene.Attach(scene.Detach(*this), newParent);
    if (worldPositionStays) {
        Place(*rectTransform, placement);
    }
    if (!scene.CreationSuspended()) {
        scene.SyncSubtree(*this);
    }
}

int GameObject::GetSiblingIndex() const
{
    const auto& siblings = Scene::Instance().SiblingsOf(const_cast<GameObject&>(*this));
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void GameObject::SetSiblingIndex(int index)
{
    auto& siblings = Scene::Instance().SiblingsOf(*this);
    const int from = GetSiblingIndex();
    // An index out of range goes to the nearest end: with four siblings, -5 becomes 0 and 9
    // becomes 3.
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    const auto first = siblings.begin();
    if (from < to) {
        // Moving A from 0 to 2 in A B C D gives B C A D: those passed over shift one place
        // forward.
        std::rotate(first + from, first + from + 1, first + to + 1);
    } else if (to < from) {
        // Moving D from 3 to 1 in A B C D gives A D B C.
        std::rotate(first + to, first + from, first + from + 1);
    }
}

void GameObject::SetAsLastSibling()
{
    SetSiblingIndex(static_cast<int>(Scene::Instance().SiblingsOf(*this).size()) - 1);
}

bool GameObject::IsChildOf(const GameObject& other) const
{
    for (const GameObject* object = this; object != nullptr; object = object->parent) {
        if (object == &other) {
            return true;
        }
    }
    return false;
}

// --- components

Component* GameObject::AddComponent(std::unique_ptr<Component> component)
{
    if (component == nullptr) {
        throw std::invalid_argument("no component to add to " + GetPath());
    }
    if (dynamic_cast<RectTransform*>(component.get()) != nullptr) {
        throw std::invalid_argument(GetPath() + " already has its layout rectangle");
    }
    Component* raw = component.get();
    // Owner and list are set before the sync below, so code run from there can already reach the
    // object and find the component.
    raw->gameObject = this;
    components.push_back(std::move(component));
    Scene& scene = Scene::Instance();
    if (!scene.CreationSuspended()) {
        scene.SyncComponent(*raw);
    }
    return raw;
}

std::vector<Component*> GameObject::GetComponentList() const
{
    std::vector<Component*> list;
    list.reserve(components.size());
    for (const auto& component : components) {
        list.push_back(component.get());
    }
    return list;
}

bool GameObject::VisitOwn(const std::function<bool(Component&)>& visit) const
{
    if (!visit(*rectTransform)) {
        return false;
    }
    // Goes by index and reads the size afresh each round: a visitor may add components, which can
    // move the vector's storage and would break iterators. Those added are visited too.
    for (size_t i = 0; i < components.size(); ++i) {
        if (!visit(*components[i])) {
            return false;
        }
    }
    return true;
}

bool GameObject::VisitSubtree(bool includeInactive, const std::function<bool(Component&)>& visit) const
{
    if (!VisitOwn(visit)) {
        return false;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        const GameObject& child = *children[i];
        // Tests only the child's own flag, since the state of its ancestors was settled on the way
        // down. An inactive child hides its whole subtree unless `includeInactive` is set.
        if ((includeInactive || child.activeSelf) && !child.VisitSubtree(includeInactive, visit)) {
            return false;
        }
    }
    return true;
}

void GameObject::VisitComponentsInChildren(bool includeInactive,
                                           const std::function<bool(Component&)>& visit) const
{
    if (includeInactive || ActiveInHierarchy()) {
        VisitSubtree(includeInactive, visit);
    }
}

void GameObject::VisitComponentsInParent(bool includeInactive,
                                         const std::function<bool(Component&)>& visit) const
{
    // Starts at this object itself. An inactive ancestor is passed over but does not end the walk:
    // with an inactive parent under an active root, only the root is visited.
    for (const GameObject* object = this; object != nullptr; object = object->parent) {
        if ((includeInactive || object->ActiveInHierarchy()) && !object->VisitOwn(visit)) {
            return;
        }
    }
}

}  // namespace engine

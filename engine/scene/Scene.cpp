/*
 * Drives the frame loop over a flat list of enabled components and keeps that list, the object
 * tree and the queues of deferred work in step with each other. SyncComponent enters a component
 * into `active` and Disable nulls its slot instead of erasing it, so the frame passes can walk by
 * index while callbacks switch components on and off. The holes are squeezed out at the end of a
 * frame, or by AddActive between frames. Destruction is queued by RequestDestroy and carried out
 * by FlushDestroyed, which drops the scene's raw pointers to a component before freeing it.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <stdexcept>

#include "engine/scene/Application.h"
#include "engine/scene/Component.h"
#include "engine/scene/ErrorBoundary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HttpClient.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Time.h"

namespace engine {

namespace {

// Parents come before their children and siblings keep their order; the lifecycle passes built on
// this list inherit that order.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out)
{
    out.push_back(&root);
    for (int i = 0; i < root.GetChildCount(); ++i) {
        CollectSubtree(*root.GetChild(i), out);
    }
}

// The list is a snapshot: objects attached afterwards are not in it, so code that runs callbacks
// collects it again before relying on it being complete.
std::vector<GameObject*> Subtree(GameObject& root)
{
    std::vector<GameObject*> objects;
    CollectSubtree(root, objects);
    return objects;
}

// Holds a flag up for as long as it lives, exceptions included.
class RaisedFlag {
public:
    // The destructor lowers the flag instead of restoring its earlier value, so a flag must not be
    // raised twice. Step and FlushDestroyed both check theirs before raising it.
    explicit RaisedFlag(bool& raised) : flag(raised) { flag = true; }
    ~RaisedFlag() { flag = false; }
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;

private:
    bool& flag;
};

// The anchors give a share of the parent's size and the size delta is added to it. In a parent
// 1080 wide, anchors from 0 to 1 with a delta of -80 give 1000; with equal anchors the delta alone
// is the size.
Vector2 SizeIn(const RectTransform& rect, Vector2 parentSize)
{
    return Vector2::Scale(parentSize, rect.GetAnchorMax() - rect.GetAnchorMin()) + rect.GetSizeDelta();
}

}  // namespace

Scene& Scene::Instance()
{
    static Scene scene;
    return scene;
}

Scene::~Scene() = default;

// --- frames

void Scene::Step(float deltaTime)
{
    if (inFrame) {
        throw std::logic_error("a frame cannot be run from inside a frame");
    }
    const RaisedFlag frame(inFrame);
    frameRequested = false;  // this is the frame asked for; asks from now on are for the next
    // Time moves on before any callback runs, so the wait deadlines tested in this frame are
    // measured against the new time.
    Time::BeginFrame(deltaTime);
    Application::RunLoadEntriesOnce();
    const int frameNumber = Time::FrameCount();
    // The network moves on without waiting; finished requests are done before anyone looks.
    ErrorBoundary::Run("HttpClient", [] { HttpClient::PollIfStarted(); });

    // Start: by index up to the current end, so components enabled by a Start start too.
    for (size_t i = 0; i < active.size(); ++i) {
        // The slot is read anew on each turn, because a callback may null it or make the vector
        // reallocate.
        Component* component = active[i];
        if (component != nullptr && !component->started) {
            // Set before the call, so the flag stands however Start ends.
            component->started = true;
            ErrorBoundary::Run("Start", [component] { component->Start(); });
        }
    }
    // Update: only the components that have started.
    const size_t updating = active.size();
    // The end is fixed before the pass. A component switched off and on again by an Update moves
    // to a new slot past that end, so it is not updated twice in one frame.
    for (size_t i = 0; i < updating; ++i) {
        Component* component = active[i];
        if (component != nullptr && component->started) {
            ErrorBoundary::Run("Update", [component] { component->Update(); });
        }
    }
    // Routines of every enabled component.
    for (size_t i = 0; i < active.size(); ++i) {
        // This pass goes to the live end and does not ask for `started`: a component enabled
        // during Update may already have begun a routine in its OnEnable.
        Component* component = active[i];
        if (component != nullptr && !component->routines.empty()) {
            component->ResumeRoutines(frameNumber);
        }
    }
    PurgeRoutines();
    // Sizes changed so far (a window resize, Update, routines) are reported before LateUpdate,
    // so layout passes run there see them in this frame.
    ReportDimensionChanges();
    // LateUpdate.
    const size_t late = active.size();
    for (size_t i = 0; i < late; ++i) {
        Component* component = active[i];
        if (component != nullptr && component->started) {
            ErrorBoundary::Run("LateUpdate", [component] { component->LateUpdate(); });
        }
    }
    // And the sizes LateUpdate changed, before drawing.
    ReportDimensionChanges();
    if (renderHook) {
        ErrorBoundary::Run("render", renderHook);
    }
    // LateUpdate and the render hook may have stopped routines since the first purge.
    PurgeRoutines();
    FlushDestroyed();
    // Compaction waits until the last pass is over, since it shifts the indexes the loops above
    // walk by.
    CompactActive();
}

void Scene::SetRenderHook(std::function<void()> hook)
{
    renderHook = std::move(hook);
}

// The earliest wait wins: routines due at 12.5 and 14.0 give 12.5, while one waiting on a
// predicate has a time of 0 and pulls the result down to 0.
std::optional<double> Scene::NextWake() const
{
    if (frameRequested) {
        return 0.0;
    }
    std::optional<double> wake;
    for (const Component* component : active) {
        if (component == nullptr) {
            continue;
        }
        for (const Component::RoutineSlot& slot : component->routines) {
            // A stopped slot may still be listed until the next purge; its deadline must not wake
            // the loop.
            if (!slot.stopped && !slot.routine.IsDone()) {
                const double at = slot.routine.ResumeAt();
                wake = wake ? std::min(*wake, at) : at;
            }
        }
    }
    return wake;
}

void Scene::ReportDimensionChanges()
{
    // Roots are measured against the current screen size, so a resize reaches stretched rectangles
    // at the next report.
    const Vector2 screen{Screen::Width(), Screen::Height()};
    for (size_t i = 0; i < roots.size(); ++i) {
        if (roots[i]->ActiveSelf()) {
            ReportDimensionChanges(*roots[i], screen);
        }
    }
}

void Scene::ReportDimensionChanges(GameObject& object, Vector2 parentSize)
{
    RectTransform& rect = object.GetRectTransform();
    const Vector2 size = SizeIn(rect, parentSize);
    if (!(size == rect.reportedSize)) {
        // Stored before the callbacks, so a size that one of them changes is compared with this
        // one in the next report. The children below still get the size measured here.
        rect.reportedSize = size;
        // Walked by index because a callback may add components to this object.
        for (size_t i = 0; i < object.components.size(); ++i) {
            Component* component = object.components[i].get();
            ErrorBoundary::Run("OnRectTransformDimensionsChange",
                               [component] { component->OnRectTransformDimensionsChange(); });
        }
    }
    for (size_t i = 0; i < object.children.size(); ++i) {
        GameObject& child = *object.children[i];
        // An inactive child keeps its old reported size, so a change it missed can still be
        // noticed by a report after it becomes active.
        if (child.ActiveSelf()) {
            ReportDimensionChanges(child, size);
        }
    }
}

void Scene::TakeSizesAsReported(GameObject& root)
{
    TakeSizesAsReported(root, root.GetRectTransform().GetParentRect().Size());
}

// Unlike the reporting pass, this one includes inactive children, so their starting size is not
// taken for a change when they are first activated.
void Scene::TakeSizesAsReported(GameObject& object, Vector2 parentSize)
{
    RectTransform& rect = object.GetRectTransform();
    rect.reportedSize = SizeIn(rect, parentSize);
    for (const auto& child : object.children) {
        TakeSizesAsReported(*child, rect.reportedSize);
    }
}

// --- objects

std::vector<GameObject*> Scene::GetRootObjects() const
{
    std::vector<GameObject*> list;
    list.reserve(roots.size());
    for (const auto& root : roots) {
        list.push_back(root.get());
    }
    return list;
}

// Searches down from the roots instead of up through the parents, because following the parent of
// a destroyed object would read freed memory. The cost grows with the size of the whole tree.
bool Scene::Contains(const GameObject* object) const
{
    if (object == nullptr) {
        return false;
    }
    std::vector<const GameObject*> pending;
    for (const auto& root : roots) {
        pending.push_back(root.get());
    }
    while (!pending.empty()) {
        const GameObject* at = pending.back();
        pending.pop_back();
        if (at == object) {
            return true;
        }
        for (const auto& child : at->children) {
            pending.push_back(child.get());
        }
    }
    return false;
}

GameObject* Scene::Find(std::string_view path) const
{
    return GameObject::Find(path);
}

// Makes no lifecycle calls and does not look for an earlier parent: the object must arrive already
// owned by the pointer, either new or taken out with Detach.
GameObject* Scene::Attach(std::unique_ptr<GameObject> object, GameObject* parent)
{
    GameObject* raw = object.get();
    raw->parent = parent;
    (parent == nullptr ? roots : parent->children).push_back(std::move(object));
    return raw;
}

std::vector<std::unique_ptr<GameObject>>& Scene::SiblingsOf(GameObject& object)
{
    return object.parent == nullptr ? roots : object.parent->children;
}

// Hands ownership to the caller, so an ignored result destroys the object with its whole subtree.
// Throws when the list the object should be in does not hold it.
std::unique_ptr<GameObject> Scene::Detach(GameObject& object)
{
    auto& siblings = SiblingsOf(object);
    const auto found =
        std::find_if(siblings.begin(), siblings.end(),
                     [&object](const std::unique_ptr<GameObject>& s) { return s.get() == &object; });
    if (found == siblings.end()) {
        throw std::logic_error("object " + object.GetName() + " is not in the tree");
    }
    // Ownership is moved out first; erasing the entry while it still owned the object would delete
    // it.
    std::unique_ptr<GameObject> owned = std::move(*found);
    siblings.erase(found);
    object.parent = nullptr;
    return owned;
}

// --- creation batches

void Scene::BeginCreation()
{
    // A count and not a flag, so that batches can nest: creation stays suspended until the
    // outermost one ends.
    ++creationDepth;
}

void Scene::EndCreation()
{
    // Reset sets the count to 0 even while a batch is open, so a late end must not take it below
    // zero.
    if (creationDepth > 0) {
        --creationDepth;
    }
}

void Scene::FinishCreation(GameObject& root)
{
    FinishCreation(std::vector<GameObject*>{&root});
}

void Scene::FinishCreation(const std::vector<GameObject*>& created)
{
    // An Awake in one subtree may resize a rectangle in another. Taking that size afterwards would
    // record the change as already reported, and no callback would tell of it.
    for (GameObject* root : created) {
        TakeSizesAsReported(*root);
    }
    for (GameObject* root : created) {
        SyncSubtree(*root);
    }
}

// --- lifecycle

void Scene::SyncSubtree(GameObject& root)
{
    // A snapshot: callbacks may add objects (synced when added) or ask for destruction
    // (deferred), so every pointer here stays valid.
    for (GameObject* object : Subtree(root)) {
        // Walked by index, since an Awake or OnEnable may add components to the object.
        for (size_t i = 0; i < object->components.size(); ++i) {
            SyncComponent(*object->components[i]);
        }
    }
}

// Acts only when the wanted state differs from the current one, so repeated syncs make no further
// calls. Awake depends on `awoken` and is skipped when a component is enabled again later.
void Scene::SyncComponent(Component& component)
{
    const bool wanted = component.gameObject->ActiveInHierarchy();
    if (wanted && !component.enabled) {
        if (!component.awoken) {
            // Set first, so a sync set off from inside Awake does not call Awake a second time.
            component.awoken = true;
            ErrorBoundary::Run("Awake", [&component] { component.Awake(); });
            // Awake may have deactivated the object, or enabled this component through it.
            if (component.enabled || !component.gameObject->ActiveInHierarchy()) {
                return;
            }
        }
        // The state is complete before OnEnable runs: if that callback deactivates the object, the
        // nested sync finds an enabled, listed component and disables it properly.
        component.enabled = true;
        AddActive(component);
        ErrorBoundary::Run("OnEnable", [&component] { component.OnEnable(); });
    } else if (!wanted && component.enabled) {
        Disable(component);
    }
}

// The component leaves the list and its routines are stopped before OnDisable is called. Clearing
// `enabled` first keeps a nested sync from disabling it again.
void Scene::Disable(Component& component)
{
    component.enabled = false;
    RemoveActive(component);
    component.StopAllRoutines();
    ErrorBoundary::Run("OnDisable", [&component] { component.OnDisable(); });
}

void Scene::AddActive(Component& component)
{
    // Without this, switching objects between frames would grow the list until the next frame.
    // With 65 holes, 120 slots are compacted because 130 exceeds 120, but 130 slots are not.
    // During a frame the running passes need their indexes to stay put.
    if (!inFrame && activeHoles > 64 && static_cast<size_t>(activeHoles) * 2 > active.size()) {
        CompactActive();
    }
    component.activeIndex = static_cast<int>(active.size());
    active.push_back(&component);
    if (inFrame) {
        RequestFrame();  // enabled during a frame: its Start and Update come in the next one
    }
}

// The index of -1 makes a second removal harmless, which Forget relies on when it follows Disable.
void Scene::RemoveActive(Component& component)
{
    if (component.activeIndex >= 0) {
        active[static_cast<size_t>(component.activeIndex)] = nullptr;
        component.activeIndex = -1;
        ++activeHoles;
    }
}

void Scene::CompactActive()
{
    if (activeHoles == 0) {
        return;
    }
    std::erase(active, nullptr);
    for (size_t i = 0; i < active.size(); ++i) {
        // The order is kept but the positions shift, and RemoveActive would null another
        // component's slot if an index went stale.
        active[i]->activeIndex = static_cast<int>(i);
    }
    activeHoles = 0;
}

void Scene::PurgeRoutines()
{
    // Purging may not add to the list (routine code is not running), but take it first anyway.
    std::vector<Component*> purge;
    purge.swap(routinePurge);
    for (Component* component : purge) {
        component->PurgeStoppedRoutines();
    }
}

// --- destruction

void Scene::RequestDestroy(GameObject& object)
{
    if (object.destroyRequested) {
        return;
    }
    // The whole subtree is marked but only its top is queued, so a later request for a descendant
    // does nothing. A descendant requested earlier has its own entry and is destroyed first.
    for (GameObject* member : Subtree(object)) {
        member->destroyRequested = true;
    }
    pendingObjects.push_back(&object);
}

void Scene::RequestDestroy(Component& component)
{
    // Refused because the size and destruction passes use each object's layout rectangle without a
    // null check.
    if (dynamic_cast<RectTransform*>(&component) != nullptr) {
        throw std::invalid_argument("the layout rectangle of " + component.gameObject->GetPath() +
                                    " cannot be destroyed on its own");
    }
    if (component.destroyRequested) {
        return;
    }
    component.destroyRequested = true;
    pendingComponents.push_back(&component);
}

void Scene::FlushDestroyed()
{
    // A destruction callback that asks for a flush: the running flush takes care of it.
    if (flushing) {
        return;
    }
    const RaisedFlag flush(flushing);
    // Components first: a pending component may belong to a pending object. Destroying removes
    // every pending entry inside what it destroys, so no entry outlives its target.
    while (!pendingComponents.empty() || !pendingObjects.empty()) {
        if (!pendingComponents.empty()) {
            Component* component = pendingComponents.front();
            pendingComponents.erase(pendingComponents.begin());
            DestroyNow(*component);
            continue;
        }
        GameObject* object = pendingObjects.front();
        pendingObjects.erase(pendingObjects.begin());
        DestroyNow(*object);
    }
}

void Scene::DestroyNow(Component& component)
{
    if (component.enabled) {
        Disable(component);
    }
    if (component.awoken) {
        ErrorBoundary::Run("OnDestroy", [&component] { component.OnDestroy(); });
    }
    // Done after the last callback, because OnDisable or OnDestroy may have brought the component
    // back into the lists.
    Forget(component);
    std::erase(pendingComponents, &component);
    auto& owned = component.gameObject->components;
    // This frees the component, so the reference must not be used afterwards.
    std::erase_if(owned, [&component](const std::unique_ptr<Component>& c) { return c.get() == &component; });
}

void Scene::DestroyNow(GameObject& object)
{
    // Everything in the subtree is disabled before the first OnDestroy, so those callbacks do not
    // find siblings half switched off.
    for (GameObject* member : Subtree(object)) {
        for (size_t i = 0; i < member->components.size(); ++i) {
            Component& component = *member->components[i];
            if (component.enabled) {
                Disable(component);
            }
        }
    }
    for (GameObject* member : Subtree(object)) {
        for (size_t i = 0; i < member->components.size(); ++i) {
            Component& component = *member->components[i];
            if (component.awoken) {
                ErrorBoundary::Run("OnDestroy", [&component] { component.OnDestroy(); });
            }
        }
    }
    // The callbacks may have changed the subtree: collect it again, without calling anything.
    const std::vector<GameObject*> members = Subtree(object);
    for (GameObject* member : members) {
        for (const auto& component : member->components) {
            Forget(*component);
        }
        Forget(*member->rectTransform);
    }
    // The queues are pruned while the objects still exist, since the test reads through each
    // entry.
    std::erase_if(pendingComponents, [&object](Component* c) { return c->gameObject->IsChildOf(object); });
    std::erase_if(pendingObjects, [&object](GameObject* o) { return o->IsChildOf(object); });
    // The returned owner is discarded, which frees the whole subtree here.
    Detach(object);
}

// Drops the scene's own records without calling any hook, so it can run just before the memory
// goes.
void Scene::Forget(Component& component)
{
    RemoveActive(component);
    component.enabled = false;
    std::erase(routinePurge, &component);
}

void Scene::DestroyLoadedObjects()
{
    // FlushDestroyed returns at once inside a running flush, so the old objects would still be
    // there when this returned.
    if (inFrame || flushing) {
        throw std::logic_error("the screen set cannot be replaced during a frame or a destruction");
    }
    for (GameObject* root : GetRootObjects()) {
        if (!root->IsDontDestroyOnLoad()) {
            RequestDestroy(*root);
        }
    }
    FlushDestroyed();
}

void Scene::Reset()
{
    if (inFrame || flushing) {
        throw std::logic_error("the scene cannot be reset during a frame or a destruction");
    }
    // Objects go through the normal path first so that their hooks run. Whatever those hooks
    // create is then dropped by clearing the roots, with no hooks called from here.
    for (GameObject* root : GetRootObjects()) {
        RequestDestroy(*root);
    }
    FlushDestroyed();
    roots.clear();
    active.clear();
    activeHoles = 0;
    pendingObjects.clear();
    pendingComponents.clear();
    routinePurge.clear();
    routineDepth = 0;
    creationDepth = 0;
    frameRequested = false;
    renderHook = nullptr;
    inFrame = false;
    // Time goes back last, so destruction callbacks still read the old clock.
    Time::Reset();
    Application::ResetForTesting();
}

}  // namespace engine

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

class Component;
class GameObject;

// The live object tree and the frame loop: owns the root objects, calls the components'
// lifecycle hooks, runs frames and carries out deferred destruction. One per process.
//
// A frame (Step): poll the network (HttpClient); start the enabled components not started
// yet; Update; resume routines; report layout rectangles whose size changed; LateUpdate; report
// the sizes LateUpdate changed; the render hook; destroy what Destroy asked for. Components
// enabled during a frame get Start at the start of the next one (or of this one, if enabled
// during the start step). Every call into game code runs inside ErrorBoundary.
class Scene {
public:
    static Scene& Instance();

    // --- frames
    // Runs one frame that stands for `deltaTime` seconds (std::logic_error from inside a frame).
    void Step(float deltaTime);
    // Whether a frame is being run.
    bool InFrame() const { return inFrame; }
    // Code run once a frame after the dimension reports (the window backend draws here).
    void SetRenderHook(std::function<void()> hook);
    // Frames on demand: a loop that sleeps (the window) runs a frame only for input or when
    // something waits on time. Whatever counts time across frames (a countdown, a hold, a fade,
    // a coasting scroll) asks for the next frame in each Update until it is done, with
    // RequestFrame (Component::RequestNextFrame); a routine's wait asks by itself. Nothing else
    // keeps frames coming, so an idle window costs nothing. A request made during a frame is for
    // the next one; one made between frames, for the frame that comes next.
    void RequestFrame() { frameRequested = true; }
    // When the next frame is due: absent when nothing waits on time, 0 when a frame was asked
    // for or a routine may resume at the next frame, else the summed frame time
    // (Time::CurrentTime) the earliest timed wait of a routine ends at.
    std::optional<double> NextWake() const;

    // --- objects
    // The root objects, in order.
    std::vector<GameObject*> GetRootObjects() const;
    // The object at a path of names from a root ("Canvas/Main/NextButton"), or null (the same
    // lookup as GameObject::Find).
    GameObject* Find(std::string_view path) const;
    // Whether `object` is in the tree (a destroyed object is not, and need not be valid memory:
    // only its address is compared).
    bool Contains(const GameObject* object) const;
    // Destroys at once everything Destroy asked for (the frame does it at its end).
    void FlushDestroyed();
    // Destroys every root not kept by DontDestroyOnLoad, at once (before a new screen set;
    // between frames only, like Reset).
    void DestroyLoadedObjects();
    // Destroys every object, kept ones too, and forgets all frame state (tests, a new driver).
    void Reset();

    // --- creation batches
    // While a batch is open, new objects and components get no lifecycle calls; the screen-set
    // loader and Instantiate open one, build a whole subtree, then call FinishCreation.
    void BeginCreation();
    void EndCreation();
    // Takes the subtree's current rectangle sizes as reported and gives its components their
    // Awake/OnEnable as an object created active would.
    void FinishCreation(GameObject& root);
    // The same for several subtrees: every size is taken before the first Awake.
    void FinishCreation(const std::vector<GameObject*>& roots);
    bool CreationSuspended() const { return creationDepth > 0; }

private:
    friend class GameObject;
    friend class Component;

    Scene() = default;
    ~Scene();

    // --- tree ownership
    // Makes `object` the last child of `parent`, or the last root when `parent` is null.
    GameObject* Attach(std::unique_ptr<GameObject> object, GameObject* parent);
    std::unique_ptr<GameObject> Detach(GameObject& object);
    std::vector<std::unique_ptr<GameObject>>& SiblingsOf(GameObject& object);

    // --- lifecycle
    // Brings every component of the subtree in line with whether its object is active in the
    // hierarchy (Awake/OnEnable or OnDisable), in hierarchy order.
    void SyncSubtree(GameObject& root);
    void SyncComponent(Component& component);
    void Disable(Component& component);
    void AddActive(Component& component);
    void RemoveActive(Component& component);
    void CompactActive();
    void TakeSizesAsReported(GameObject& root);
    // The sizes of a subtree, each from its parent's size (handed down, not walked up to again).
    void TakeSizesAsReported(GameObject& object, Vector2 parentSize);
    // Reports the rectangles of active objects whose size differs from the one last reported.
    void ReportDimensionChanges();
    void ReportDimensionChanges(GameObject& object, Vector2 parentSize);

    // --- destruction
    void RequestDestroy(GameObject& object);
    void RequestDestroy(Component& component);
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void Forget(Component& component);
    void PurgeRoutines();

    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<Component*> active;
    int activeHoles = 0;
    std::vector<GameObject*> pendingObjects;
    std::vector<Component*> pendingComponents;
    // --- routines: stopping one while routine code runs only marks it; purged later
    int routineDepth = 0;
    std::vector<Component*> routinePurge;
    std::function<void()> renderHook;
    int creationDepth = 0;
    bool frameRequested = false;
    bool inFrame = false;
    bool flushing = false;
};

}  // namespace engine

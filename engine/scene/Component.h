#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Routine.h"

namespace engine {

class GameObject;
class RectTransform;
class ReferenceFields;
class Scene;

// A piece of behaviour attached to a GameObject. The engine calls its hooks:
// - Awake: once, the first time the object is active in the hierarchy (at creation if it is);
// - OnEnable / OnDisable: each time the object becomes active / inactive in the hierarchy
//   (OnEnable right after Awake);
// - Start: once, at the start of the first frame in which the component is enabled, before its
//   first Update;
// - Update every frame, then the routines, then LateUpdate every frame;
// - OnRectTransformDimensionsChange: when the size of the object's layout rectangle differs from
//   the size last reported, checked twice a frame: before LateUpdate (a window resize, or a
//   change made in Update or a routine: a layout pass in LateUpdate then sees the new size in the
//   same frame) and after LateUpdate (changes made there, before drawing). Sizes are not
//   reported while the object is inactive; the change shows when it is active again;
// - OnDestroy: when the component or its object is destroyed, if Awake ran.
// Every call runs inside ErrorBoundary.
//
// A component type is copied by Instantiate through Clone, always
// `return std::make_unique<MyType>(*this);`: what a copy carries is said by the type's copy
// constructor. Where every member is a setting the implicit one serves; a type that keeps
// run-time state (widgets found on first use, counters, caches, what it owns) writes its copy
// constructor, which copies the plain settings only. The references it holds to objects and
// components (and the handlers bound to its events) are never copied by hand: they are declared
// once, in DeclareReferences; the screen-set loader reads them from a file by those names and
// Instantiate sets a copy's from the original's, pointed into the copied subtree (see
// ReferenceFields):
//   class ChatRow : public engine::Component {
//   public:
//       ChatRow() = default;
//       // A copy has the settings; the row bound belongs to the original.
//       ChatRow(const ChatRow& other) : engine::Component(other), maxLines(other.maxLines) {}
//       std::unique_ptr<engine::Component> Clone() const override
//       {
//           return std::make_unique<ChatRow>(*this);
//       }
//       void DeclareReferences(engine::ReferenceFields& fields) override
//       {
//           fields.Field("mText", &ChatRow::mText);        // a Text on another object
//           fields.List("mIcons", &ChatRow::mIcons);       // std::vector<engine::Image*>
//           fields.Handlers("onPicked", &ChatRow::onPicked);  // an engine::Event<int>
//       }
//       int maxLines = 3;                    // a setting
//       engine::Text* mText = nullptr;
//       std::vector<engine::Image*> mIcons;
//       engine::Event<int> onPicked;
//       int boundIndex = -1;                 // run-time state
//   };
// The settings reader registered with the ComponentRegistry then reads only plain values.
class Component {
public:
    virtual ~Component();
    Component& operator=(const Component&) = delete;

    // --- lifecycle hooks
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnRectTransformDimensionsChange() {}

    // --- copying
    // A new component with this one's settings (not attached to any object).
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Declares every reference this component holds (see ReferenceFields); none by default.
    // A type derived from one that declares references declares its base's too.
    virtual void DeclareReferences(ReferenceFields& fields);

    // --- where it lives
    GameObject& GetGameObject() const { return *gameObject; }
    RectTransform& GetRectTransform() const;
    // The first component of type T on the same object.
    template <class T>
    T* GetComponent() const;
    // The same lookups as GameObject's, from this component's object.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    // Whether OnEnable has run and OnDisable has not run since.
    bool IsEnabled() const { return enabled; }
    bool IsStarted() const { return started; }

    // --- routines
    // Runs `routine` at once up to its first wait and keeps it running on the following frames
    // until it returns or this component is disabled or destroyed. Returns an id for
    // StopRoutine, or 0 when the routine finished in that first run. On an object that is not
    // active in the hierarchy it logs an error, starts nothing (the routine does not run at
    // all) and returns 0, so a caller starting routines on many objects goes on with the rest.
    int StartRoutine(Routine routine);
    // Stops one routine (no effect when it has finished).
    void StopRoutine(int routineId);
    // Stops every routine of this component.
    void StopAllRoutines();
    // Whether the routine with this id is still running.
    bool IsRoutineRunning(int routineId) const;

protected:
    Component();
    // Asks for the next frame (Scene::RequestFrame): a component that counts time in Update
    // calls it on every frame until it is done, or a sleeping window would never run its count.
    static void RequestNextFrame();
    // A copy starts unattached and fresh: the lifecycle state is not copied.
    Component(const Component& other);

private:
    friend class GameObject;
    friend class Scene;

    struct RoutineSlot {
        int id = 0;
        int lastFrame = 0;
        bool stopped = false;
        Routine routine;
    };

    void ResumeRoutines(int frame);
    void PurgeStoppedRoutines();

    GameObject* gameObject = nullptr;
    // --- lifecycle state
    bool awoken = false;
    bool enabled = false;
    bool started = false;
    bool destroyRequested = false;
    int activeIndex = -1;
    // --- routines
    std::vector<RoutineSlot> routines;
    int nextRoutineId = 1;
};

}  // namespace engine

#include "engine/scene/GameObject.h"

namespace engine {

template <class T>
T* Component::GetComponent() const
{
    return gameObject->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const
{
    return gameObject->GetComponentInChildren<T>(includeInactive);
}

template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const
{
    return gameObject->GetComponentsInChildren<T>(includeInactive);
}

template <class T>
T* Component::GetComponentInParent(bool includeInactive) const
{
    return gameObject->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine

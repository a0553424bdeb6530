/*
 * Runs a component's routines: StartRoutine takes the first step at once, and ResumeRoutines takes
 * at most one further step per frame for those still going. Stopping only marks a slot, and
 * PurgeStoppedRoutines erases the marked ones. The scene's routineDepth, raised around each step,
 * tells it whether erasing must wait.
 */
#include "engine/scene/Component.h"

#include <algorithm>

#include "engine/scene/ErrorBoundary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/services/Log.h"

namespace engine {

Component::Component() = default;

// Delegates to the default constructor, so a copy takes nothing from its source, not even its
// routines.
Component::Component(const Component&) : Component() {}

Component::~Component() = default;

void Component::DeclareReferences(ReferenceFields&) {}

RectTransform& Component::GetRectTransform() const
{
    return gameObject->GetRectTransform();
}

// Returns 0 both when the object is inactive and when the routine ends in its first step, so 0
// means nothing is left running.
int Component::StartRoutine(Routine routine)
{
    if (gameObject == nullptr || !gameObject->ActiveInHierarchy()) {
        Log::Error("a routine cannot start on an inactive object" +
                   (gameObject == nullptr ? std::string() : " (" + gameObject->GetPath() + ")"));
        return 0;
    }
    Scene& scene = Scene::Instance();
    bool running = false;
    ++scene.routineDepth;
    ErrorBoundary::Run("routine", [&] { running = routine.Step(); });
    --scene.routineDepth;
    // The first run may have deactivated the object: the routine then ends with it.
    if (!running || !gameObject->ActiveInHierarchy()) {
        return 0;
    }
    const int id = nextRoutineId++;
    // Stamped with the current frame, so a ResumeRoutines call for this same frame skips it and
    // the second step waits for a later one.
    routines.push_back(RoutineSlot{id, Time::FrameCount(), false, std::move(routine)});
    return id;
}

void Component::StopRoutine(int routineId)
{
    for (RoutineSlot& slot : routines) {
        if (slot.id == routineId) {
            slot.stopped = true;
        }
    }
    PurgeStoppedRoutines();
}

void Component::RequestNextFrame()
{
    Scene::Instance().RequestFrame();
}

void Component::StopAllRoutines()
{
    for (RoutineSlot& slot : routines) {
        slot.stopped = true;
    }
    PurgeStoppedRoutines();
}

bool Component::IsRoutineRunning(int routineId) const
{
    return std::any_of(routines.begin(), routines.end(), [routineId](const RoutineSlot& slot) {
        return slot.id == routineId && !slot.stopped;
    });
}

void Component::ResumeRoutines(int frame)
{
    Scene& scene = Scene::Instance();
    // Routines added during the loop lie beyond this count and are not stepped in this pass.
    const size_t count = routines.size();
    // By index: a routine may start others on this component, which grows the list.
    for (size_t i = 0; i < count; ++i) {
        if (routines[i].stopped || routines[i].lastFrame >= frame) {
            continue;
        }
        routines[i].lastFrame = frame;
        bool running = false;
        ++scene.routineDepth;
        ErrorBoundary::Run("routine", [&] { running = routines[i].routine.Step(); });
        --scene.routineDepth;
        if (!running) {
            routines[i].stopped = true;
        }
    }
    PurgeStoppedRoutines();
}

// Erasing destroys the Routine objects, which must not happen while one of their Step calls is
// still on the stack; at a depth above 0 the component is therefore queued once in routinePurge.
void Component::PurgeStoppedRoutines()
{
    Scene& scene = Scene::Instance();
    if (scene.routineDepth > 0) {
        // Routine code is running (perhaps one of these): destroy them once it has returned.
        if (std::find(scene.routinePurge.begin(), scene.routinePurge.end(), this) ==
            scene.routinePurge.end()) {
            scene.routinePurge.push_back(this);
        }
        return;
    }
    std::erase_if(routines, [](const RoutineSlot& slot) { return slot.stopped; });
}

}  // namespace engine

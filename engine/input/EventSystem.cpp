/*
 * Turns pointer, wheel and keyboard input into handler calls on scene objects. PointerDown
 * raycasts, settles the selection and remembers which objects take the click, the drag and the
 * release; PointerMove and PointerUp then work with those remembered objects wherever the pointer
 * goes. Text and keys go to the selected object instead. Remembered objects are plain pointers and
 * handlers may change the scene, so IsAlive is asked again before a later event uses them.
 */
#include "engine/input/EventSystem.h"

#include <functional>
#include <vector>

#include "engine/input/IBeginDragHandler.h"
#include "engine/input/IDragHandler.h"
#include "engine/input/IEndDragHandler.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/input/IPointerDownHandler.h"
#include "engine/input/IPointerUpHandler.h"
#include "engine/input/IRaycastTarget.h"
#include "engine/input/IScrollHandler.h"
#include "engine/input/ITextInputHandler.h"
#include "engine/scene/ErrorBoundary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// The first component of `object` that implements Handler, or null.
template <class Handler>
Handler* HandlerOn(const GameObject* object)
{
    return object == nullptr ? nullptr : object->GetComponent<Handler>();
}

// The nearest object at or above `object` with a Handler, or null.
template <class Handler>
GameObject* NearestHandler(GameObject* object)
{
    for (GameObject* at = object; at != nullptr; at = at->GetParent()) {
        if (HandlerOn<Handler>(at) != nullptr) {
            return at;
        }
    }
    return nullptr;
}

// Calls `call` on the Handler of `object`, inside the error boundary.
template <class Handler>
void Send(GameObject* object, std::string_view where, const std::function<void(Handler&)>& call)
{
    // An object without this handler is passed over. PointerUp relies on that, since its press
    // target may handle clicks only.
    if (Handler* handler = HandlerOn<Handler>(object)) {
        ErrorBoundary::Run(where, [&] { call(*handler); });
    }
}

// Visits a parent before its children and children in order, each match replacing the one before,
// so the last one visited wins. Of two overlapping siblings that is the later one.
void RaycastSubtree(GameObject& object, Vector2 position, GameObject*& hit)
{
    if (!object.ActiveSelf() || object.IsDestroyRequested()) {
        return;
    }
    const std::vector<IRaycastTarget*> targets = object.GetComponents<IRaycastTarget>();
    for (const IRaycastTarget* target : targets) {
        // A single target that refuses hides the object and everything below it, so all are asked
        // before a hit is recorded.
        if (!target->LetsRaycastsThrough()) {
            return;  // the objects above were checked on the way down
        }
    }
    for (const IRaycastTarget* target : targets) {
        if (target->IsHitBy(position)) {
            hit = &object;
        }
    }
    for (int i = 0; i < object.GetChildCount(); ++i) {
        RaycastSubtree(*object.GetChild(i), position, hit);
    }
}

}  // namespace

EventSystem& EventSystem::Instance()
{
    static EventSystem instance;
    return instance;
}

void EventSystem::PointerDown(Vector2 position)
{
    if (pressed) {
        // Ends the unfinished press where the pointer was last seen, so its handlers get their
        // release before the data is replaced.
        PointerUp(data.position);
    }
    GameObject* hit = Raycast(position);
    // PointerUp leaves `dragging` set after a drag; a fresh record lets the next press become a
    // click.
    data = PointerEventData{};
    data.position = position;
    data.pressPosition = position;
    data.pointerCurrentRaycast = hit;
    pressed = true;

    GameObject* textTarget = NearestHandler<ITextInputHandler>(hit);
    if (textTarget != nullptr && !HandlerOn<ITextInputHandler>(textTarget)->CanBeSelected()) {
        textTarget = nullptr;
    }
    if (textTarget != selected) {
        // A press away from any selectable text handler clears the selection and its link. This
        // comes before OnPointerDown, so a handler that selects something has the last word.
        SetSelected(textTarget);
    }

    // Each kind of handler is searched separately, so a button inside a draggable list can take
    // the click while the list takes the drag.
    clickTarget = NearestHandler<IPointerClickHandler>(hit);
    dragTarget = NearestHandler<IDragHandler>(hit);
    GameObject* downTarget = NearestHandler<IPointerDownHandler>(hit);
    pressTarget = downTarget != nullptr ? downTarget : clickTarget;
    data.pointerPress = pressTarget;
    Send<IPointerDownHandler>(downTarget, "OnPointerDown",
                              [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::PointerMove(Vector2 position)
{
    data.delta = position - data.position;
    data.position = position;
    if (!pressed) {
        return;
    }
    data.pointerCurrentRaycast = Raycast(position);
    if (!IsAlive(dragTarget)) {
        dragTarget = nullptr;
        return;
    }
    if (!data.dragging &&
        Vector2::SqrDistance(position, data.pressPosition) >= dragThreshold * dragThreshold) {
        data.dragging = true;
        Send<IBeginDragHandler>(dragTarget, "OnBeginDrag",
                                [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    }
    // OnBeginDrag may have removed the target. Otherwise the first OnDrag follows within the same
    // move.
    if (data.dragging && IsAlive(dragTarget)) {
        Send<IDragHandler>(dragTarget, "OnDrag", [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void EventSystem::PointerUp(Vector2 position)
{
    if (!pressed) {
        return;
    }
    if (!(position == data.position)) {
        // A release at a new place counts as a move first, so the drag sees its end point, and a
        // far release can become a drag instead of a click.
        PointerMove(position);
    }
    pressed = false;
    GameObject* hit = Raycast(position);
    data.pointerCurrentRaycast = hit;
    if (IsAlive(pressTarget)) {
        Send<IPointerUpHandler>(pressTarget, "OnPointerUp",
                                [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    }
    GameObject* releaseClick = NearestHandler<IPointerClickHandler>(hit);
    // Press and release must lead to the same click handler, not to the same hit: pressing a
    // button's icon and releasing on its label still clicks. The target is checked again because
    // OnPointerUp may have removed it.
    if (!data.dragging && clickTarget != nullptr && releaseClick == clickTarget && IsAlive(clickTarget)) {
        Send<IPointerClickHandler>(clickTarget, "OnPointerClick",
                                   [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (data.dragging && IsAlive(dragTarget)) {
        Send<IEndDragHandler>(dragTarget, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    pressTarget = nullptr;
    clickTarget = nullptr;
    dragTarget = nullptr;
}

void EventSystem::Scroll(Vector2 position, Vector2 delta)
{
    // Works on a copy, so turning the wheel leaves a press in progress undisturbed.
    PointerEventData scroll = data;
    scroll.position = position;
    scroll.scrollDelta = delta;
    scroll.pointerCurrentRaycast = Raycast(position);
    GameObject* target = NearestHandler<IScrollHandler>(scroll.pointerCurrentRaycast);
    Send<IScrollHandler>(target, "OnScroll", [&](IScrollHandler& h) { h.OnScroll(scroll); });
}

void EventSystem::TextInput(std::string_view text)
{
    GameObject* target = GetSelected();
    Send<ITextInputHandler>(target, "OnTextInput", [&](ITextInputHandler& h) { h.OnTextInput(text); });
}

void EventSystem::KeyDown(KeyCode key)
{
    GameObject* target = GetSelected();
    Send<ITextInputHandler>(target, "OnKeyDown", [&](ITextInputHandler& h) { h.OnKeyDown(key); });
}

void EventSystem::Composition(std::string_view text)
{
    GameObject* target = GetSelected();
    Send<ITextInputHandler>(target, "OnComposition", [&](ITextInputHandler& h) { h.OnComposition(text); });
}

GameObject* EventSystem::GetSelected() const
{
    // A hidden object counts as unselected but is not forgotten, so it is selected again once it
    // is active.
    return IsAlive(selected) && selected->ActiveInHierarchy() ? selected : nullptr;
}

void EventSystem::SetSelected(GameObject* object)
{
    GameObject* previous = GetSelected();
    // Changed before OnDeselect goes out, so a handler that asks already sees the new selection.
    // Selecting the same object again sends nothing but drops its link.
    selected = object;
    selectedLink.reset();
    if (previous != nullptr && previous != object) {
        Send<ITextInputHandler>(previous, "OnDeselect", [](ITextInputHandler& h) { h.OnDeselect(); });
    }
}

void EventSystem::SelectLink(GameObject* object, std::string link)
{
    SetSelected(object);
    if (object != nullptr) {
        // Stored after SetSelected, which clears the link.
        selectedLink = std::move(link);
    }
}

std::optional<std::string> EventSystem::GetSelectedLink() const
{
    return GetSelected() != nullptr ? selectedLink : std::nullopt;
}

GameObject* EventSystem::Raycast(Vector2 position) const
{
    GameObject* hit = nullptr;
    for (GameObject* root : Scene::Instance().GetRootObjects()) {
        RaycastSubtree(*root, position, hit);
    }
    return hit;
}

// Sends no events: the remembered objects may already be gone, as when SceneDriver resets the
// scene first.
void EventSystem::Reset()
{
    data = PointerEventData{};
    pressed = false;
    pressTarget = nullptr;
    clickTarget = nullptr;
    dragTarget = nullptr;
    selected = nullptr;
    selectedLink.reset();
    dragThreshold = kDefaultDragThreshold;
}

bool EventSystem::IsAlive(const GameObject* object)
{
    // The scene is asked first, so an object it no longer holds is never called. One marked for
    // destruction counts as gone at once.
    return Scene::Instance().Contains(object) && !object->IsDestroyRequested();
}

}  // namespace engine

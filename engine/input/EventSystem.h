#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/input/KeyCode.h"
#include "engine/input/PointerEventData.h"
#include "engine/math/Vector2.h"

namespace engine {

class GameObject;

// Routes pointer, wheel and keyboard input to components. A hit test finds the topmost
// raycast-target graphic under a screen point: graphics are drawn in hierarchy order (a parent,
// then its children in order), so the last one hit wins; masks clip hits and the subtrees of
// canvas groups that take no input are skipped. Each event goes to the nearest object at or
// above the hit whose component implements the event's handler interface.
//
// A press sends pointer-down, and remembers the click and drag handlers under it. Moving the
// pressed pointer at least the drag threshold away from the press begins a drag (if there is a
// drag handler): begin-drag, then drag on every move. The release sends pointer-up to the
// object that took the press, then a click if the click handler under the release is the one
// under the press and no drag began, then end-drag. A press also selects the nearest text input
// handler under it (or nothing), which then receives typed text and editing keys. Every call
// into a handler runs inside ErrorBoundary.
//
// Unlike every other event, the pointer-up is delivered to the object that took the press even
// when that object was deactivated during the press (so a pressed look is always undone); it
// is not delivered to one destroyed meanwhile. A deactivated object is not hit by the release,
// so it gets no click.
class EventSystem {
public:
    static constexpr float kDefaultDragThreshold = 10.0f;

    static EventSystem& Instance();

    // --- pointer input (screen coordinates, y up)
    void PointerDown(Vector2 position);
    // Moves the pointer; while it is pressed this may begin and continue a drag.
    void PointerMove(Vector2 position);
    // Releases the pointer at `position` (moving it there first).
    void PointerUp(Vector2 position);
    // Turns the wheel by `delta` over `position`.
    void Scroll(Vector2 position, Vector2 delta);
    bool IsPointerDown() const { return pressed; }
    // The state of the current or last pointer gesture.
    const PointerEventData& GetPointerData() const { return data; }

    // --- keyboard input, for the selected object
    void TextInput(std::string_view text);
    void KeyDown(KeyCode key);
    // The input method's composition in progress ("" when it ends).
    void Composition(std::string_view text);
    GameObject* GetSelected() const;
    // Selects `object` (null: nothing); the previous selection is told it lost it.
    void SetSelected(GameObject* object);
    // Selects the link `link` of `object`'s label (see IFocusLinks), as SetSelected does.
    void SelectLink(GameObject* object, std::string link);
    // The link selected on the selected object, or absent (the object as a whole, or nothing).
    std::optional<std::string> GetSelectedLink() const;

    // --- hit test
    // The object of the topmost raycast-target graphic under `position`, or null.
    GameObject* Raycast(Vector2 position) const;
    // The distance a pressed pointer must move before a drag begins.
    float GetDragThreshold() const { return dragThreshold; }
    void SetDragThreshold(float value) { dragThreshold = value; }

    // Forgets the press, the drag and the selection (a new scene, tests).
    void Reset();

private:
    EventSystem() = default;

    // Whether `object` is still in the scene and not being destroyed.
    static bool IsAlive(const GameObject* object);

    // --- pointer state
    PointerEventData data;
    bool pressed = false;
    GameObject* pressTarget = nullptr;  // took the pointer-down (or the click handler)
    GameObject* clickTarget = nullptr;  // nearest click handler under the press
    GameObject* dragTarget = nullptr;   // nearest drag handler under the press
    float dragThreshold = kDefaultDragThreshold;
    // --- keyboard focus
    GameObject* selected = nullptr;
    std::optional<std::string> selectedLink;
};

}  // namespace engine

#pragma once

#include <optional>

#include "engine/math/Vector2.h"
#include "engine/sdl/ViewFit.h"

union SDL_Event;

namespace engine {

class GameObject;

// Turns SDL input events into the engine's input: the mouse's left button and touches are the
// pointer (press, drag, release), the wheel scrolls what is under the pointer, text input and
// the input method's composition go to the selected input field, Ctrl+V (Cmd+V) pastes the
// clipboard there; in a field, Shift with an arrow, Home or End selects and Ctrl+A selects all,
// and the first Escape leaves the field. Tab and Shift+Tab move the selection round the focus
// stops (FocusStops: the widgets a player can use and the open links of labels), bringing a stop
// inside a scroll view into its view; Space and Enter press the selected button, toggle or link
// (a link as a click on it), and otherwise
// Enter, Space, Escape, the digits 1 to 9, Home, End, Page Up and Page Down go to the key
// shortcuts and key handlers of the screen shown (KeyShortcut). A held key's repeats go only
// where its first press went, so a press that opened the next screen does not go on there. Positions arrive
// in window points and are taken to pixels by the window's pixel density, then to layout units by the fit.
class SdlInput {
public:
    // Passes one event on; true when it may change what is drawn.
    bool Handle(const SDL_Event& event, const ViewFit& fit, Vector2 pixelsPerPoint);
    // Where the pointer is in layout units; absent outside the window or after a touch ended.
    std::optional<Vector2> Pointer() const { return pointer; }
    // Keeps SDL's text input (a phone's on-screen keyboard, the input method) on exactly while
    // an input field is selected, with the candidate window placed by the field.
    void SyncTextInput(const ViewFit& fit, Vector2 pixelsPerPoint);

    // Selects the next (or previous) focus stop, in hierarchy order, wrapping.
    static void MoveFocus(bool backwards);
    // Clicks the selected button, toggle or link, as the pointer would; false when none is selected.
    static bool PressSelected();
    // Whether a button, toggle or open link is selected that PressSelected would click.
    static bool CanPressSelected();

private:
    bool HandleKey(const SDL_Event& event);
    void MovePointer(Vector2 layoutPoint);

    std::optional<Vector2> pointer;
    bool textInputOn = false;
    const GameObject* textInputFor = nullptr;
    // Where the last key press went (its repeats go nowhere else).
    const void* heldTarget = nullptr;
};

}  // namespace engine

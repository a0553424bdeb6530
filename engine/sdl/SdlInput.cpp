/*
 * Turns SDL events into calls on the event system, the shortcuts and the selected object. Handle
 * converts mouse and finger positions to layout points and hands key presses to HandleKey, which
 * tries paste, Tab, the selected input field and then commands, in that order. The last pointer
 * position is kept between events because wheel events are sent to it, and the last command's
 * target is kept to judge key repeats. SyncTextInput works apart from the events: it compares the
 * selection with the state it last left, so a new selection affects SDL's text input only at its
 * next call.
 */
#include "engine/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/input/EventSystem.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/scene/ErrorBoundary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/ui/FocusStops.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

// The editing key a field takes for `key`: Shift+arrow, Home and End select, Ctrl+A selects
// all.
std::optional<KeyCode> EditingKey(SDL_Keycode key, Uint16 modifiers)
{
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    switch (key) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LEFT:
            return shift ? KeyCode::SelectLeft : KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return shift ? KeyCode::SelectRight : KeyCode::RightArrow;
        case SDLK_HOME:
            return shift ? KeyCode::SelectHome : KeyCode::Home;
        case SDLK_END:
            return shift ? KeyCode::SelectEnd : KeyCode::End;
        case SDLK_a:
            // Ctrl or the GUI key (Command on a Mac) will do. A plain "a" gives no editing key, so
            // it reaches the field as typed text instead.
            if ((modifiers & (KMOD_CTRL | KMOD_GUI)) != 0) {
                return KeyCode::SelectAll;
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// The key a screen or button takes for `key` (keypad keys count as their main keys).
std::optional<KeyCode> CommandKey(SDL_Keycode key)
{
    // SDL's codes for 1 to 9 are consecutive, and the sum needs Digit1 and its followers in
    // KeyCode to be so too: SDLK_3 gives Digit1 + 2. Zero is no command.
    if (key >= SDLK_1 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit1) + (key - SDLK_1));
    }
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit1) + (key - SDLK_KP_1));
    }
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        default:
            return std::nullopt;
    }
}

bool FieldSelected()
{
    const GameObject* selected = EventSystem::Instance().GetSelected();
    return selected != nullptr && selected->GetComponent<InputField>() != nullptr;
}

}  // namespace

// Returns whether the event was taken, which may be true even if nothing reacted to it. SDL
// reports mouse positions in window points, so they are scaled to pixels before `fit` turns them
// into layout units: at 2 pixels per point, (100, 50) is looked up as pixel (200, 100).
bool SdlInput::Handle(const SDL_Event& event, const ViewFit& fit, Vector2 pixelsPerPoint)
{
    EventSystem& events = EventSystem::Instance();
    auto fromWindow = [&](float x, float y) {
        return fit.ToLayout({x * pixelsPerPoint.x, y * pixelsPerPoint.y});
    };
    switch (event.type) {
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return false;  // touches arrive as touches
            }
            MovePointer(fromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also makes mouse events out of touches. Taking those as well would press twice
            // for one tap, here and in the finger cases.
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            pointer = fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                events.PointerDown(*pointer);
            } else {
                events.PointerUp(*pointer);
            }
            return true;
        case SDL_MOUSEWHEEL: {
            // A wheel event is sent to the stored position. After the pointer left the window or a
            // finger was lifted there is none, so the event is not taken.
            if (!pointer) {
                return false;
            }
            // A flipped wheel reports opposite values, and the factor turns them back: 0.5 becomes
            // -0.5.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            events.Scroll(*pointer, Vector2{event.wheel.preciseX, event.wheel.preciseY} * flip);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch positions are fractions of the window.
            int width = 0;
            int height = 0;
            if (SDL_Window* window = SDL_GetWindowFromID(event.tfinger.windowID)) {
                SDL_GetWindowSize(window, &width, &height);
            }
            // A touch at (0.5, 0.25) in a window of 800 by 600 becomes the point (400, 150) and
            // then takes the same path as a mouse position.
            const Vector2 at = fromWindow(event.tfinger.x * static_cast<float>(width),
                                          event.tfinger.y * static_cast<float>(height));
            if (event.type == SDL_FINGERDOWN) {
                pointer = at;
                events.PointerDown(at);
            } else if (event.type == SDL_FINGERMOTION) {
                MovePointer(at);
            } else {
                events.PointerUp(at);
                // A lifted finger points at nothing, unlike a released mouse button, which leaves
                // the pointer where it is.
                pointer.reset();
            }
            return true;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
                pointer.reset();
            }
            return true;
        case SDL_TEXTINPUT:
            events.TextInput(event.text.text);
            return true;
        case SDL_TEXTEDITING:
            events.Composition(event.edit.text);
            return true;
        case SDL_TEXTEDITING_EXT:
            events.Composition(event.editExt.text != nullptr ? event.editExt.text : "");
            // The extended event's text is allocated and belongs to the receiver, so it is freed
            // here, after Composition has returned. SDL_free accepts null.
            SDL_free(event.editExt.text);
            return true;
        case SDL_KEYDOWN:
            return HandleKey(event);
        default:
            return false;
    }
}

bool SdlInput::HandleKey(const SDL_Event& event)
{
    EventSystem& events = EventSystem::Instance();
    const SDL_Keycode key = event.key.keysym.sym;
    const Uint16 modifiers = event.key.keysym.mod;
    // Ctrl+V is taken even when no field is selected or the clipboard is empty. Pasted text goes
    // in by the same call as typed text.
    if (key == SDLK_v && (modifiers & (KMOD_CTRL | KMOD_GUI)) != 0) {
        if (FieldSelected() && SDL_HasClipboardText()) {
            char* pasted = SDL_GetClipboardText();
            events.TextInput(pasted != nullptr ? pasted : "");
            SDL_free(pasted);
        }
        return true;
    }
    if (key == SDLK_TAB) {
        MoveFocus((modifiers & KMOD_SHIFT) != 0);
        return true;
    }
    // A selected field comes before the commands: Home moves its caret and does not reach a
    // shortcut.
    if (FieldSelected()) {
        if (const std::optional<KeyCode> editing = EditingKey(key, modifiers)) {
            events.KeyDown(*editing);
            return true;
        }
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            events.KeyDown(KeyCode::Return);  // the field lets go of the keyboard, Enter goes on
        } else if (key == SDLK_ESCAPE) {
            events.SetSelected(nullptr);  // the first Escape only leaves the field
            // Forgetting the target keeps a held Escape from going on: its repeats find no field
            // any more, and an Escape shortcut's target differs from null, so they are dropped.
            heldTarget = nullptr;
            return true;
        } else {
            // Other keys stop here, so a digit typed into a field does not also set off a
            // shortcut.
            return key == SDLK_SPACE;  // typed as text
        }
    }
    const std::optional<KeyCode> command = CommandKey(key);
    if (!command) {
        return false;
    }
    // A held key's repeats go only where its press went: a press that opened another screen
    // does not go on there.
    const bool pressesSelected =
        (*command == KeyCode::Return || *command == KeyCode::Space) && CanPressSelected();
    // The target serves only as an identity to compare. Untyped pointers let a selected object and
    // a shortcut's target share one variable.
    const void* target = pressesSelected ? static_cast<const void*>(EventSystem::Instance().GetSelected())
                                         : static_cast<const void*>(KeyShortcut::TargetOf(*command));
    // If Enter on button A opens a screen where button B is selected, the repeats find B instead
    // of A and are swallowed until a new press.
    if (event.key.repeat != 0 && target != heldTarget) {
        return true;
    }
    // Stored before the press, which may change the selection. Read afterwards, it would name the
    // new target and let the repeats through.
    heldTarget = target;
    if (pressesSelected) {
        PressSelected();
    } else {
        KeyShortcut::Press(*command);
    }
    return true;
}

void SdlInput::MovePointer(Vector2 layoutPoint)
{
    pointer = layoutPoint;
    EventSystem::Instance().PointerMove(layoutPoint);
}

// Starts or stops SDL's text input only when the need for it or the selected field changes, so
// repeated calls with the same selection leave SDL alone.
void SdlInput::SyncTextInput(const ViewFit& fit, Vector2 pixelsPerPoint)
{
    const GameObject* selected = EventSystem::Instance().GetSelected();
    const bool wanted = selected != nullptr && selected->GetComponent<InputField>() != nullptr;
    if (wanted && (!textInputOn || textInputFor != selected)) {
        // SDL expects window points, so this goes the opposite way from Handle: 200 pixels at 2
        // pixels per point are 100. The area tells the input method where the text is.
        const Rect pixels = fit.ToPixels(Graphic::ScreenBoundsOf(selected->GetRectTransform()));
        SDL_Rect area{static_cast<int>(pixels.x / pixelsPerPoint.x),
                      static_cast<int>(pixels.y / pixelsPerPoint.y),
                      static_cast<int>(pixels.width / pixelsPerPoint.x),
                      static_cast<int>(pixels.height / pixelsPerPoint.y)};
        SDL_SetTextInputRect(&area);
        SDL_StartTextInput();
    } else if (!wanted && textInputOn) {
        SDL_StopTextInput();
    }
    textInputOn = wanted;
    textInputFor = wanted ? selected : nullptr;
}

void SdlInput::MoveFocus(bool backwards)
{
    const std::vector<FocusStops::Stop> stops = FocusStops::All();
    if (stops.empty()) {
        return;
    }
    // From a stop that is no longer one (a link spent meanwhile) the round starts again.
    const std::optional<FocusStops::Stop> current = FocusStops::Selected();
    const auto at = current ? std::find(stops.begin(), stops.end(), *current) : stops.end();
    std::size_t next = 0;
    if (at == stops.end()) {
        // With no current stop, Tab begins at the first and Shift+Tab at the last.
        next = backwards ? stops.size() - 1 : 0;
    } else {
        const std::size_t index = static_cast<std::size_t>(at - stops.begin());
        // Adding the size before taking one away keeps the unsigned index from dropping below
        // zero: with 4 stops, going back from 0 gives (0 + 3) % 4 = 3.
        next = backwards ? (index + stops.size() - 1) % stops.size() : (index + 1) % stops.size();
    }
    const FocusStops::Stop& stop = stops[next];
    EventSystem& events = EventSystem::Instance();
    if (stop.link) {
        events.SelectLink(stop.object, *stop.link);
    } else if (InputField* field = stop.object->GetComponent<InputField>()) {
        field->ActivateInputField();
    } else {
        events.SetSelected(stop.object);
    }
    // A stop scrolled out of its scroll view comes into view.
    if (ScrollRect* scroll = stop.object->GetComponentInParent<ScrollRect>()) {
        const std::vector<Rect> bounds = FocusStops::BoundsOf(stop);
        if (!bounds.empty()) {
            // The lines of a link follow one another down the label.
            const Rect& first = bounds.front();
            const Rect& last = bounds.back();
            // Y grows upwards, so the rectangle starts at the last line's bottom: lines from 100
            // to 120 and from 60 to 80 give y 60 and height 60. Its width is the first line's.
            scroll->ShowScreenRect(Rect(first.XMin(), last.YMin(), first.width, first.YMax() - last.YMin()));
        }
    }
}

// True only for a stop that has a click handler and is not a field. Otherwise HandleKey passes
// Enter and Space to the shortcuts.
bool SdlInput::CanPressSelected()
{
    const std::optional<FocusStops::Stop> stop = FocusStops::Selected();
    return stop && stop->object->GetComponent<InputField>() == nullptr &&
           stop->object->GetComponent<IPointerClickHandler>() != nullptr;
}

bool SdlInput::PressSelected()
{
    if (!CanPressSelected()) {
        return false;
    }
    const FocusStops::Stop stop = *FocusStops::Selected();
    IPointerClickHandler* handler = stop.object->GetComponent<IPointerClickHandler>();
    // A link is clicked at the middle of its first line, where the pointer would click it.
    const Rect at = FocusStops::BoundsOf(stop).front();
    PointerEventData data;
    data.position = at.Center();
    // Equal press and current positions make this a click without any movement in between.
    data.pressPosition = data.position;
    data.pointerPress = stop.object;
    data.pointerCurrentRaycast = stop.object;
    ErrorBoundary::Run("OnPointerClick", [&] { handler->OnPointerClick(data); });
    return true;
}

}  // namespace engine

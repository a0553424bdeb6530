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
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

// Whether a player can use the object now: an interactable button, toggle or input field,
// active, and neither hidden nor blocked by a canvas group.
bool IsUsable(const GameObject& object)
{
    bool usable = false;
    if (const Button* button = object.GetComponent<Button>()) {
        usable = button->IsInteractable();
    } else if (const Toggle* toggle = object.GetComponent<Toggle>()) {
        usable = toggle->IsInteractable();
    } else if (const InputField* field = object.GetComponent<InputField>()) {
        usable = field->IsInteractable();
    }
    if (!usable || CanvasGroup::EffectiveAlpha(object) <= 0.0f) {
        return false;
    }
    object.VisitComponentsInParent(false, [&usable](Component& component) {
        if (const auto* group = dynamic_cast<const CanvasGroup*>(&component);
            group && !group->GetBlocksRaycasts()) {
            usable = false;
        }
        return usable;
    });
    return usable;
}

void CollectUsable(GameObject& object, std::vector<GameObject*>& found)
{
    if (!object.ActiveSelf() || object.IsDestroyRequested()) {
        return;
    }
    if (IsUsable(object)) {
        found.push_back(&object);
    }
    for (int i = 0; i < object.GetChildCount(); ++i) {
        CollectUsable(*object.GetChild(i), found);
    }
}

std::optional<KeyCode> EditingKey(SDL_Keycode key)
{
    switch (key) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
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
            if (!pointer) {
                return false;
            }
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
            const Vector2 at = fromWindow(event.tfinger.x * static_cast<float>(width),
                                          event.tfinger.y * static_cast<float>(height));
            if (event.type == SDL_FINGERDOWN) {
                pointer = at;
                events.PointerDown(at);
            } else if (event.type == SDL_FINGERMOTION) {
                MovePointer(at);
            } else {
                events.PointerUp(at);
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
    if (const std::optional<KeyCode> editing = EditingKey(key)) {
        events.KeyDown(*editing);
        return true;
    }
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        if (FieldSelected()) {
            events.KeyDown(KeyCode::Return);  // the field lets go of the keyboard
        } else if (PressSelected()) {
            return true;
        }
        KeyShortcut::Press(KeyCode::Return);
        return true;
    }
    if (key == SDLK_SPACE) {
        if (!FieldSelected() && !PressSelected()) {
            KeyShortcut::Press(KeyCode::Space);
        }
        return true;
    }
    if (key == SDLK_ESCAPE) {
        if (FieldSelected()) {
            events.SetSelected(nullptr);
        }
        KeyShortcut::Press(KeyCode::Escape);
        return true;
    }
    return false;
}

void SdlInput::MovePointer(Vector2 layoutPoint)
{
    pointer = layoutPoint;
    EventSystem::Instance().PointerMove(layoutPoint);
}

void SdlInput::SyncTextInput(const ViewFit& fit, Vector2 pixelsPerPoint)
{
    const GameObject* selected = EventSystem::Instance().GetSelected();
    const bool wanted = selected != nullptr && selected->GetComponent<InputField>() != nullptr;
    if (wanted && (!textInputOn || textInputFor != selected)) {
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
    std::vector<GameObject*> usable;
    for (GameObject* root : Scene::Instance().GetRootObjects()) {
        CollectUsable(*root, usable);
    }
    if (usable.empty()) {
        return;
    }
    EventSystem& events = EventSystem::Instance();
    const auto at = std::find(usable.begin(), usable.end(), events.GetSelected());
    std::size_t next = 0;
    if (at == usable.end()) {
        next = backwards ? usable.size() - 1 : 0;
    } else {
        const std::size_t index = static_cast<std::size_t>(at - usable.begin());
        next = backwards ? (index + usable.size() - 1) % usable.size() : (index + 1) % usable.size();
    }
    if (InputField* field = usable[next]->GetComponent<InputField>()) {
        field->ActivateInputField();
    } else {
        events.SetSelected(usable[next]);
    }
}

bool SdlInput::PressSelected()
{
    GameObject* selected = EventSystem::Instance().GetSelected();
    if (selected == nullptr || selected->GetComponent<InputField>() != nullptr || !IsUsable(*selected)) {
        return false;
    }
    IPointerClickHandler* handler = selected->GetComponent<IPointerClickHandler>();
    if (handler == nullptr) {
        return false;
    }
    PointerEventData data;
    data.position = Graphic::ScreenBoundsOf(selected->GetRectTransform()).Center();
    data.pressPosition = data.position;
    data.pointerPress = selected;
    data.pointerCurrentRaycast = selected;
    ErrorBoundary::Run("OnPointerClick", [&] { handler->OnPointerClick(data); });
    return true;
}

}  // namespace engine

/*
 * Finds the one component in the scene that a key belongs to and delivers the key to it. Press
 * asks TargetOf, which looks through the shortcuts first and turns to HandlerOf when none takes
 * the key, so a shortcut wins over a handler wherever the two stand. The search runs anew for each
 * key, so it follows the current state of the scene.
 */
#include "engine/ui/KeyShortcut.h"

#include <algorithm>

#include "engine/scene/ErrorBoundary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusStops.h"

namespace engine {

std::unique_ptr<Component> KeyShortcut::Clone() const
{
    return std::make_unique<KeyShortcut>(*this);
}

Component* KeyShortcut::TargetOf(KeyCode key)
{
    KeyShortcut* chosen = nullptr;
    for (GameObject* root : Scene::Instance().GetRootObjects()) {
        for (KeyShortcut* shortcut : root->GetComponentsInChildren<KeyShortcut>()) {
            if (shortcut->Takes(key)) {
                // The loop does not stop here: a later match overwrites an earlier one, which
                // leaves the last.
                chosen = shortcut;
            }
        }
    }
    if (chosen != nullptr) {
        return chosen;
    }
    // IKeyHandler is cast across to the component that implements it; a null handler gives null.
    return dynamic_cast<Component*>(HandlerOf(key));
}

bool KeyShortcut::Press(KeyCode key)
{
    Component* target = TargetOf(key);
    if (target == nullptr) {
        return false;
    }
    if (auto* shortcut = dynamic_cast<KeyShortcut*>(target)) {
        // Takes has already found a button on this object, so the pointer is not null.
        Button* button = shortcut->GetComponent<Button>();
        ErrorBoundary::Run("KeyShortcut", [button] { button->onClick.Invoke(); });
    } else if (auto* handler = dynamic_cast<IKeyHandler*>(target)) {
        ErrorBoundary::Run("OnKeyPressed", [handler, key] { handler->OnKeyPressed(key); });
    }
    return true;
}

IKeyHandler* KeyShortcut::HandlerOf(KeyCode key)
{
    IKeyHandler* chosen = nullptr;
    for (GameObject* root : Scene::Instance().GetRootObjects()) {
        for (IKeyHandler* handler : root->GetComponentsInChildren<IKeyHandler>()) {
            const auto* component = dynamic_cast<const Component*>(handler);
            // TakesKey is asked last, so disabled or unreachable handlers are not consulted.
            if (component != nullptr && component->IsEnabled() &&
                FocusStops::Reachable(component->GetGameObject()) && handler->TakesKey(key)) {
                chosen = handler;
            }
        }
    }
    return chosen;
}

// The match is exact, including case: "escape" is absent.
std::optional<KeyCode> KeyShortcut::KeyNamed(std::string_view name)
{
    if (name == "Return") {
        return KeyCode::Return;
    }
    if (name == "Space") {
        return KeyCode::Space;
    }
    if (name == "Escape") {
        return KeyCode::Escape;
    }
    return std::nullopt;
}

bool KeyShortcut::Takes(KeyCode key) const
{
    if (!IsEnabled() || std::find(keys.begin(), keys.end(), key) == keys.end()) {
        return false;
    }
    const Button* button = GetComponent<Button>();
    return button != nullptr && button->IsInteractable() && FocusStops::Reachable(GetGameObject());
}

}  // namespace engine

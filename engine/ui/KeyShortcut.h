#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/input/IKeyHandler.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Component.h"

namespace engine {

// Keys that press the button on the same object, as a click would: Space and Enter for the
// next-year button, Enter for a next button, Escape for a back button. A key goes to the last
// shortcut in hierarchy order (the one drawn on top) whose object is active, whose button is
// interactable and that no canvas group hides or blocks; when no shortcut takes it, to the last
// key handler (IKeyHandler) that does, found the same way.
class KeyShortcut : public Component {
public:
    std::unique_ptr<Component> Clone() const override;

    const std::vector<KeyCode>& GetKeys() const { return keys; }
    void SetKeys(std::vector<KeyCode> value) { keys = std::move(value); }

    // The shortcut or key handler component that takes `key` now, or null.
    static Component* TargetOf(KeyCode key);
    // Presses the button of the shortcut that takes `key`, or gives the key to the handler
    // that takes it; false when none does.
    static bool Press(KeyCode key);
    // The key named "Return", "Space" or "Escape", or absent.
    static std::optional<KeyCode> KeyNamed(std::string_view name);

private:
    // Whether this shortcut takes `key` now.
    bool Takes(KeyCode key) const;
    // The last key handler in hierarchy order that takes `key` now, or null.
    static IKeyHandler* HandlerOf(KeyCode key);

    std::vector<KeyCode> keys;
};

}  // namespace engine

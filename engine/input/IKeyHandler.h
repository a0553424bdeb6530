#pragma once

#include "engine/input/KeyCode.h"

namespace engine {

// Implemented by a component that takes keys no input field, selected widget or key shortcut
// took (Escape to go back, digits to pick an option). A key goes to the last such component in
// hierarchy order (the one drawn on top) on an active object that no canvas group hides or
// blocks and whose TakesKey holds (see KeyShortcut::Press).
class IKeyHandler {
public:
    virtual ~IKeyHandler() = default;
    // Whether the component takes `key` now.
    virtual bool TakesKey(KeyCode key) const = 0;
    // The key was pressed.
    virtual void OnKeyPressed(KeyCode key) = 0;
};

}  // namespace engine

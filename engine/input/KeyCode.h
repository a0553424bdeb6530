#pragma once

namespace engine {

// The editing keys text input fields react to, and the keys buttons take as shortcuts
// (KeyShortcut).
enum class KeyCode {
    Backspace,
    Delete,
    LeftArrow,
    RightArrow,
    Home,
    End,
    Return,
    Space,
    Escape,
};

}  // namespace engine

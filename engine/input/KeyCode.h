#pragma once

namespace engine {

// The editing keys text input fields react to.
enum class KeyCode {
    Backspace,
    Delete,
    LeftArrow,
    RightArrow,
    Home,
    End,
    Return,
};

}  // namespace engine

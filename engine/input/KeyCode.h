#pragma once

namespace engine {

// The editing keys text input fields react to (the Select ones are the same keys with Shift,
// SelectAll is Ctrl+A), and the keys buttons and screens take as shortcuts (KeyShortcut,
// IKeyHandler).
enum class KeyCode {
    Backspace,
    Delete,
    LeftArrow,
    RightArrow,
    Home,
    End,
    SelectLeft,
    SelectRight,
    SelectHome,
    SelectEnd,
    SelectAll,
    Return,
    Space,
    Escape,
    PageUp,
    PageDown,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
};

// The digit key's number (1 to 9), or 0 for any other key.
constexpr int DigitOf(KeyCode key)
{
    const int offset = static_cast<int>(key) - static_cast<int>(KeyCode::Digit1);
    return offset >= 0 && offset < 9 ? offset + 1 : 0;
}

}  // namespace engine

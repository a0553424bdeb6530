#pragma once

#include <string_view>

#include "engine/input/KeyCode.h"

namespace engine {

// Implemented by a component that edits text (an input field). While its object is the
// selected object of the event system, typed text and editing keys go to it.
class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    // Whether a press may select it now (an input field that is not interactable may not).
    virtual bool CanBeSelected() const { return true; }
    // Text typed, as UTF-8 (possibly ill-formed; the handler repairs it).
    virtual void OnTextInput(std::string_view text) = 0;
    virtual void OnKeyDown(KeyCode key) = 0;
    // Text an input method is composing, not yet committed ("" when the composition ends). It
    // is shown where it would go in and is not part of the text.
    virtual void OnComposition(std::string_view /*text*/) {}
    // The object stopped being the selected one.
    virtual void OnDeselect() {}
};

}  // namespace engine

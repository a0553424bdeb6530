#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/input/IPointerClickHandler.h"
#include "engine/input/ITextInputHandler.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/text/TextAnchor.h"

namespace engine {

class Graphic;
class Text;

// A one-line text input field. Its text is always well-formed UTF-8 without line breaks and,
// with a character limit above 0, at most that many characters (code points). Typed text
// (UTF-8 input events) goes in at the caret while the field is selected; backspace and delete
// remove the whole character before or after the caret; the caret moves by whole characters.
// Shift with an arrow, Home or End selects from where the caret was, Ctrl+A selects all; typing
// replaces the selection and backspace or delete remove it. The label never wraps: a text
// longer than it shows its start, or its end once the caret is past what the start shows.
// Every change of the text, typed or set by code, notifies onValueChanged (SetTextWithoutNotify
// excepted). The text label shows the text (without markup) with an input method's composition
// at the caret; the placeholder's object is shown while both are empty.
class InputField : public Component, public ITextInputHandler, public IPointerClickHandler {
public:
    InputField() = default;
    // A copy has the settings and the text; Instantiate then gives it the (remapped) label,
    // placeholder and bound handlers. Run-time listeners are not copied.
    InputField(const InputField& other);
    std::unique_ptr<Component> Clone() const override;
    void DeclareReferences(ReferenceFields& fields) override;
    void OnEnable() override;

    // --- text
    const std::string& GetText() const { return text; }
    // Sets the text (repaired, line breaks removed, cut to the limit) and notifies a change.
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);
    // The character limit; 0 for none. Lowering it cuts the text (and notifies).
    int GetCharacterLimit() const { return characterLimit; }
    void SetCharacterLimit(int value);

    // --- widgets
    Text* GetTextComponent() const { return textComponent; }
    void SetTextComponent(Text* value);
    Graphic* GetPlaceholder() const { return placeholder; }
    void SetPlaceholder(Graphic* value);
    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }

    // --- editing
    // The caret, in characters from the start.
    std::size_t GetCaretPosition() const;
    void SetCaretPosition(std::size_t characters);
    // Whether the field is the event system's selected object (it then takes typed text).
    bool IsFocused() const;
    // Selects the field and puts the caret at the end.
    void ActivateInputField();
    void DeactivateInputField();

    bool CanBeSelected() const override { return interactable; }
    void OnPointerClick(PointerEventData& eventData) override;
    void OnTextInput(std::string_view typed) override;
    void OnKeyDown(KeyCode key) override;
    // Shows an input method's composition at the caret (committed text arrives as typed text).
    void OnComposition(std::string_view composing) override;
    void OnDeselect() override;
    // The composition shown at the caret, "" when none.
    const std::string& GetComposition() const { return composition; }
    // The selected characters [first, last) counted from the start; absent when none.
    std::optional<std::pair<std::size_t, std::size_t>> GetSelection() const;

    Event<const std::string&> onValueChanged;
    // Notified with the text when the field stops being selected (Return, a press elsewhere,
    // DeactivateInputField).
    Event<const std::string&> onEndEdit;

private:
    // The text made valid for the field: repaired, without control characters, within the limit.
    std::string Clean(std::string_view value) const;
    void Replace(std::string value, bool notify);
    void UpdateLabel();
    // Moves the caret to a byte offset; `selecting` keeps (or starts) the selection's anchor.
    void MoveCaret(std::size_t offset, bool selecting);
    // Removes the selected text; false when nothing was selected.
    bool EraseSelection();
    // Aligns the label so that the caret shows (see the class comment).
    void ScrollToCaret();
    // The right-hand alignment of the same row.
    static TextAnchor RightOf(TextAnchor alignment);

    // --- content
    std::string text;
    std::size_t caret = 0;              // byte offset, always at a character boundary
    std::optional<std::size_t> anchor;  // where the selection started (byte offset), if any
    std::string composition;
    int characterLimit = 0;
    bool interactable = true;
    // --- widgets
    Text* textComponent = nullptr;
    std::optional<TextAnchor> restAlignment;  // the label's own, while it is shown right-aligned
    Graphic* placeholder = nullptr;
};

}  // namespace engine

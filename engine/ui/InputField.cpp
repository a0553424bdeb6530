/*
 * Edits one line of text at a caret and mirrors it on a label. Incoming text is filtered by Clean,
 * and edits end in Replace, which swaps the text, drops the selection, keeps the caret valid,
 * refreshes the label and notifies. The caret and the selection's anchor are byte offsets into the
 * text; the public positions are converted to characters. A composition is merged into the label's
 * string by UpdateLabel and stays out of the text itself. Focus is not stored here but read from
 * the event system.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include <utility>

#include "engine/input/EventSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {

// The members left out start at their defaults: the anchor, the composition and the rest alignment
// belong to the original's editing and to its label.
InputField::InputField(const InputField& other)
    : Component(other),
      text(other.text),
      caret(other.caret),
      characterLimit(other.characterLimit),
      interactable(other.interactable)
{
}

std::unique_ptr<Component> InputField::Clone() const
{
    return std::make_unique<InputField>(*this);
}

// The setters are declared rather than the bare pointers, so an assignment through them also
// prepares the label and refreshes what is shown.
void InputField::DeclareReferences(ReferenceFields& fields)
{
    fields.Field("textComponent", &InputField::GetTextComponent, &InputField::SetTextComponent);
    fields.Field("placeholder", &InputField::GetPlaceholder, &InputField::SetPlaceholder);
    fields.Handlers("onValueChanged", &InputField::onValueChanged);
    fields.Handlers("onEndEdit", &InputField::onEndEdit);
}

void InputField::OnEnable()
{
    UpdateLabel();
}

void InputField::SetText(std::string_view value)
{
    Replace(Clean(value), true);
}

void InputField::SetTextWithoutNotify(std::string_view value)
{
    Replace(Clean(value), false);
}

// A negative limit becomes 0, which means no limit. Lowering it to 3 cuts "hello" to "hel" and
// notifies; raising it leaves the text equal, so Replace returns without notifying.
void InputField::SetCharacterLimit(int value)
{
    characterLimit = value < 0 ? 0 : value;
    Replace(Clean(text), true);
}

void InputField::SetTextComponent(Text* value)
{
    textComponent = value;
    if (textComponent != nullptr) {
        textComponent->SetRichText(false);
        textComponent->SetWordWrap(false);  // one line, scrolled sideways when it is longer
        // The remembered alignment was read from the previous label; kept, it would be applied to
        // this one by the next ScrollToCaret.
        restAlignment.reset();
    }
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* value)
{
    placeholder = value;
    UpdateLabel();
}

// Counts the characters before the byte offset: with the caret after "é", which takes two bytes,
// the offset is 2 and the position 1.
std::size_t InputField::GetCaretPosition() const
{
    return Utf8::Length(std::string_view(text).substr(0, caret));
}

void InputField::SetCaretPosition(std::size_t characters)
{
    caret = Utf8::OffsetOfCharacter(text, characters);
}

bool InputField::IsFocused() const
{
    return EventSystem::Instance().GetSelected() == &GetGameObject();
}

void InputField::ActivateInputField()
{
    if (interactable) {
        EventSystem::Instance().SetSelected(&GetGameObject());
        caret = text.size();
    }
}

void InputField::DeactivateInputField()
{
    // Without this check the call would clear the selection of some other object. onEndEdit is
    // invoked by OnDeselect, not here.
    if (IsFocused()) {
        EventSystem::Instance().SetSelected(nullptr);
    }
}

void InputField::OnPointerClick(PointerEventData& /*eventData*/)
{
    ActivateInputField();
}

void InputField::OnTextInput(std::string_view typed)
{
    if (!interactable) {
        return;
    }
    composition.clear();
    std::string inserted = Clean(typed);
    // The selection is erased only when something printable is left to insert, and before the room
    // is counted, so the characters it frees can be used: "hello" at limit 5 with two characters
    // selected has room for two.
    if (!inserted.empty()) {
        EraseSelection();
    }
    if (characterLimit > 0) {
        // The subtraction cannot wrap below zero, because Clean and SetCharacterLimit keep the
        // text within the limit.
        const std::size_t room = static_cast<std::size_t>(characterLimit) - Utf8::Length(text);
        inserted.resize(Utf8::OffsetOfCharacter(inserted, room));
    }
    if (inserted.empty()) {
        // Nothing goes in, but the composition was cleared above and must leave the label.
        UpdateLabel();
        return;
    }
    std::string edited = text;
    edited.insert(caret, inserted);
    // Counted in bytes: typing "é" into "ab" at caret 1 gives 3, the offset just before "b".
    const std::size_t newCaret = caret + inserted.size();
    Replace(std::move(edited), true);
    caret = newCaret;
    // Replace refreshed the label while the caret was still in front of the inserted text; this
    // second refresh scrolls to its new place.
    UpdateLabel();
}

void InputField::OnKeyDown(KeyCode key)
{
    if (!interactable) {
        return;
    }
    // With a selection the key removes just that. With none, EraseSelection returns false and the
    // key goes on to a single character below.
    if ((key == KeyCode::Backspace || key == KeyCode::Delete) && EraseSelection()) {
        return;
    }
    switch (key) {
        case KeyCode::Backspace:
            if (caret > 0) {
                const std::size_t start = Utf8::PreviousBoundary(text, caret);
                std::string edited = text;
                edited.erase(start, caret - start);
                // Moved before Replace, so that the label it refreshes is scrolled for the new
                // caret.
                caret = start;
                Replace(std::move(edited), true);
            }
            break;
        case KeyCode::Delete:
            if (caret < text.size()) {
                std::string edited = text;
                // The caret keeps its offset, as the text after the removed character slides down
                // to it.
                edited.erase(caret, Utf8::NextBoundary(text, caret) - caret);
                Replace(std::move(edited), true);
            }
            break;
        case KeyCode::LeftArrow:
        case KeyCode::SelectLeft:
            MoveCaret(Utf8::PreviousBoundary(text, caret), key == KeyCode::SelectLeft);
            break;
        case KeyCode::RightArrow:
        case KeyCode::SelectRight:
            MoveCaret(Utf8::NextBoundary(text, caret), key == KeyCode::SelectRight);
            break;
        case KeyCode::Home:
        case KeyCode::SelectHome:
            MoveCaret(0, key == KeyCode::SelectHome);
            break;
        case KeyCode::End:
        case KeyCode::SelectEnd:
            MoveCaret(text.size(), key == KeyCode::SelectEnd);
            break;
        case KeyCode::SelectAll:
            caret = 0;
            MoveCaret(text.size(), true);
            break;
        case KeyCode::Return:
            DeactivateInputField();
            break;
        default:
            break;
    }
}

std::optional<std::pair<std::size_t, std::size_t>> InputField::GetSelection() const
{
    if (!anchor || *anchor == caret) {
        return std::nullopt;
    }
    const std::size_t from = std::min(*anchor, caret);
    const std::size_t to = std::max(*anchor, caret);
    // Byte offsets become character counts: in "aéb" with the anchor at byte 3 and the caret at
    // byte 1, the result is {1, 2}.
    return std::pair{Utf8::Length(std::string_view(text).substr(0, from)),
                     Utf8::Length(std::string_view(text).substr(0, to))};
}

void InputField::MoveCaret(std::size_t offset, bool selecting)
{
    // The anchor takes the caret's position before the move. Later selecting moves leave it alone,
    // so the selection grows or shrinks from the same point.
    if (selecting && !anchor) {
        anchor = caret;
    } else if (!selecting) {
        anchor.reset();
    }
    caret = offset;
    UpdateLabel();
}

bool InputField::EraseSelection()
{
    if (!anchor || *anchor == caret) {
        // An anchor equal to the caret selects nothing; it is dropped so that a later caret move
        // does not turn it into a selection.
        anchor.reset();
        return false;
    }
    const std::size_t from = std::min(*anchor, caret);
    const std::size_t to = std::max(*anchor, caret);
    anchor.reset();
    std::string edited = text;
    edited.erase(from, to - from);
    caret = from;
    Replace(std::move(edited), true);
    caret = from;
    UpdateLabel();
    return true;
}

void InputField::OnComposition(std::string_view composing)
{
    if (!interactable) {
        return;
    }
    // Cleaned without the limit: what is committed is cut when it goes in.
    const int limit = std::exchange(characterLimit, 0);
    composition = Clean(composing);
    // Clean reads the limit from the member, so it has to be put back once the composition is
    // cleaned.
    characterLimit = limit;
    UpdateLabel();
}

void InputField::OnDeselect()
{
    // A composition that was not committed is dropped: it leaves the label and is not part of the
    // text given to onEndEdit.
    if (!composition.empty()) {
        composition.clear();
        UpdateLabel();
    }
    onEndEdit.Invoke(text);
}

// Decodes one code point at a time and copies its bytes whole, so the cut never splits a
// character. Control characters are skipped without being counted: at limit 3, "a", a line break
// and "bcd" give "abc".
std::string InputField::Clean(std::string_view value) const
{
    const std::string repaired = Utf8::Sanitize(value);
    std::string clean;
    clean.reserve(repaired.size());
    std::size_t count = 0;
    std::size_t offset = 0;
    while (offset < repaired.size()) {
        const std::size_t start = offset;
        const char32_t codePoint = Utf8::Next(repaired, offset);
        if (codePoint < U' ' || codePoint == 0x7F) {
            continue;
        }
        if (characterLimit > 0 && count == static_cast<std::size_t>(characterLimit)) {
            break;
        }
        clean.append(repaired, start, offset - start);
        ++count;
    }
    return clean;
}

void InputField::Replace(std::string value, bool notify)
{
    // An equal text changes nothing: the selection stays and no listener is called.
    if (value == text) {
        return;
    }
    // The anchor is an offset into the old text and may lie outside the new one or inside a
    // character.
    anchor.reset();
    text = std::move(value);
    if (caret > text.size()) {
        caret = text.size();
    }
    // In "éa", an offset of 1 lies inside "é" and goes back to 0, while 2 is already a boundary
    // and stays. The check keeps caret + 1 within the text.
    if (caret < text.size()) {
        // Back to the start of the character the caret is inside.
        caret = Utf8::PreviousBoundary(text, caret + 1);
    }
    // The label is refreshed before the listeners run, so they find it showing the new text.
    UpdateLabel();
    if (notify) {
        onValueChanged.Invoke(text);
    }
}

void InputField::UpdateLabel()
{
    if (textComponent != nullptr) {
        std::string shown = text;
        // The insertion needs a caret no greater than the text's size; std::string throws for a
        // larger one.
        shown.insert(caret, composition);
        textComponent->SetText(std::move(shown));
        ScrollToCaret();
    }
    // A placeholder on the field's own object is left alone, since hiding it would deactivate the
    // field too.
    if (placeholder != nullptr && &placeholder->GetGameObject() != &GetGameObject()) {
        placeholder->GetGameObject().SetActive(text.empty() && composition.empty());
    }
}

void InputField::ScrollToCaret()
{
    // A line longer than the label shows its start, or its end once the caret is past what the
    // start shows (the label's own alignment stands for "start").
    if (restAlignment) {
        textComponent->SetAlignment(*restAlignment);
        restAlignment.reset();
    }
    const float width = textComponent->GetRectTransform().GetRect().width;
    if (textComponent->PreferredWidth() <= width) {
        return;
    }
    const auto& glyphs = textComponent->GetLayout().Glyphs();
    const std::size_t shownCaret =
        Utf8::Length(std::string_view(text).substr(0, caret)) + Utf8::Length(composition);
    // A caret behind the last glyph has no glyph of its own, so it takes the end of the last one:
    // its x plus its advance.
    const float caretX = shownCaret < glyphs.size() ? glyphs[shownCaret].x
                         : glyphs.empty()           ? 0.0f
                                                    : glyphs.back().x + glyphs.back().advance;
    const float start = glyphs.empty() ? 0.0f : glyphs.front().x;
    // Measured from the first glyph: in a label 100 wide, a caret at 130 switches to the
    // right-hand alignment and one at 80 does not.
    if (caretX - start > width) {
        restAlignment = textComponent->GetAlignment();
        textComponent->SetAlignment(RightOf(*restAlignment));
    }
}

// The row is kept, so the text does not jump vertically. An anchor not listed comes back
// unchanged.
TextAnchor InputField::RightOf(TextAnchor alignment)
{
    switch (alignment) {
        case TextAnchor::UpperLeft:
        case TextAnchor::UpperCenter:
            return TextAnchor::UpperRight;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
            return TextAnchor::LowerRight;
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
            return TextAnchor::MiddleRight;
        default:
            return alignment;
    }
}

}  // namespace engine

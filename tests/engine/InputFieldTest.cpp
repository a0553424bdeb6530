/*
 * Drives a text input field with simulated clicks, keys, typed text and input-method compositions,
 * and checks its text, caret, selection, label and placeholder. The fixture's constructor builds
 * two fields, and a listener on the first one collects what onValueChanged reports, so the tests
 * can check both the final text and which edits were announced. Typed text reaches a field through
 * the driver and the shared event system, so a field has to be clicked or activated before typing
 * can change it. Carets, selections and limits count whole characters, not UTF-8 bytes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "WidgetFixture.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using engine::GameObject;
using engine::InputField;
using engine::KeyCode;
using Strings = std::vector<std::string>;

namespace {

// A name field with a label and a placeholder, and a second field beside it.
class InputFieldTest : public engine_test::WidgetFixture {
protected:
    InputFieldTest()
    {
        GameObject* object = Box("Name", 0, 0, 200, 40);
        object->AddComponent<engine::Image>();
        field = object->AddComponent<InputField>();
        // Label and placeholder are separate children of the field's object with the same
        // rectangle, so the placeholder's object can be switched off without hiding the label.
        label = Box("Text", 0, 0, 200, 40, object)->AddComponent<engine::Text>();
        placeholder = Box("Placeholder", 0, 0, 200, 40, object)->AddComponent<engine::Text>();
        placeholder->SetText("请输入名字");
        field->SetTextComponent(label);
        field->SetPlaceholder(placeholder);
        field->onValueChanged.AddListener([this](const std::string& text) { changes.push_back(text); });
        GameObject* other = Box("Other", 300, 0, 200, 40);
        other->AddComponent<engine::Image>();
        other->AddComponent<InputField>();
    }

    InputField* field = nullptr;
    engine::Text* label = nullptr;
    engine::Text* placeholder = nullptr;
    // Texts reported by onValueChanged, oldest first.
    Strings changes;
};

}  // namespace

TEST_F(InputFieldTest, TypingEditsWholeCharactersAtTheCaret)
{
    driver.Click("Name");
    // A fatal check, because without focus the steps below would fail for this one reason.
    ASSERT_TRUE(field->IsFocused());
    struct Step {
        const char* typed;  // typed text, or null for the key
        KeyCode key;
        const char* text;
        std::size_t caret;
    };
    // The rows run on one field and build on each other, so a row that is added or moved changes
    // what the later rows must expect. Where text is given, the key is unused and Return just
    // fills the slot. The caret is a character index: "李a😀b" takes 9 bytes but leaves the caret at
    // 4.
    const std::vector<Step> steps{
        {"李", KeyCode::Return, "李", 1},
        {"a😀b", KeyCode::Return, "李a😀b", 4},
        {nullptr, KeyCode::LeftArrow, "李a😀b", 3},
        {nullptr, KeyCode::Backspace, "李ab", 2},  // the 4-byte character goes whole
        {nullptr, KeyCode::Home, "李ab", 0},
        {nullptr, KeyCode::Delete, "ab", 0},  // the 3-byte character goes whole
        {nullptr, KeyCode::Backspace, "ab", 0},
        {nullptr, KeyCode::End, "ab", 2},
        {"\xE4\xB8", KeyCode::Return, "ab\xEF\xBF\xBD", 3},  // half a character is repaired
        {nullptr, KeyCode::Backspace, "ab", 2},
        {"c\nd\te", KeyCode::Return, "abcde", 5},  // control characters are dropped
        {nullptr, KeyCode::RightArrow, "abcde", 5},
    };
    for (const Step& step : steps) {
        if (step.typed != nullptr) {
            driver.TypeText(step.typed);
        } else {
            driver.PressKey(step.key);
        }
        EXPECT_EQ(field->GetText(), step.text);
        EXPECT_EQ(field->GetCaretPosition(), step.caret) << step.text;
    }
    // Twelve steps give seven notifications: caret moves, and a Backspace with nothing before the
    // caret, change no text and report nothing. "c\nd\te" arrives as one edit and so reports once.
    EXPECT_EQ(changes, (Strings{"李", "李a😀b", "李ab", "ab", "ab\xEF\xBF\xBD", "ab", "abcde"}));
    EXPECT_EQ(label->GetText(), "abcde");
}

TEST_F(InputFieldTest, CharacterLimitCountsCharacters)
{
    field->SetCharacterLimit(3);
    field->ActivateInputField();
    // Four characters typed at once against a limit of 3: the first three stay, although they
    // already take 9 bytes, and the fourth is cut.
    driver.TypeText("修仙者们");
    EXPECT_EQ(field->GetText(), "修仙者");
    // The field is full, so this neither changes the text nor adds an entry to the notifications
    // checked at the end.
    driver.TypeText("x");
    EXPECT_EQ(field->GetText(), "修仙者");
    field->SetText("abcdef");
    EXPECT_EQ(field->GetText(), "abc");
    // Lowering the limit also shortens text that is already there, from "abc" to "ab", and that
    // counts as a change.
    field->SetCharacterLimit(2);
    EXPECT_EQ(field->GetText(), "ab");
    EXPECT_EQ(changes, (Strings{"修仙者", "abc", "ab"}));
}

TEST_F(InputFieldTest, PlaceholderShowsWhileEmptyAndCodeChangesNotify)
{
    EXPECT_TRUE(placeholder->GetGameObject().ActiveSelf());
    field->SetText("张");
    EXPECT_FALSE(placeholder->GetGameObject().ActiveSelf());
    EXPECT_EQ(label->GetText(), "张");
    field->SetText("张");  // unchanged: no notification
    // Skips the listener, but the placeholder still has to follow the new, empty text.
    field->SetTextWithoutNotify("");
    EXPECT_TRUE(placeholder->GetGameObject().ActiveSelf());
    EXPECT_EQ(changes, (Strings{"张"}));
    EXPECT_FALSE(label->GetRichText());
}

TEST_F(InputFieldTest, TypedTextGoesOnlyToTheSelectedField)
{
    // No field has been selected yet, so this text has nowhere to go.
    driver.TypeText("lost");
    EXPECT_EQ(field->GetText(), "");
    driver.Click("Other");
    driver.TypeText("x");
    EXPECT_EQ(field->GetText(), "");
    EXPECT_EQ(driver.Get<InputField>("Other").GetText(), "x");
    driver.Click(engine::Vector2{250, 500});  // nothing there: no field is selected
    EXPECT_EQ(engine::EventSystem::Instance().GetSelected(), nullptr);
    // A click that lands on a field which is not interactable must not give it focus.
    field->SetInteractable(false);
    driver.Click("Name");
    EXPECT_FALSE(field->IsFocused());
}

TEST_F(InputFieldTest, CompositionShowsAtTheCaretUntilCommitted)
{
    field->ActivateInputField();
    driver.TypeText("李");
    // With the caret in front of "李", the composition has to appear before that character instead
    // of at the end.
    driver.PressKey(KeyCode::Home);
    auto& events = engine::EventSystem::Instance();
    events.Composition("xiao");
    EXPECT_EQ(field->GetText(), "李");  // shown, not typed
    EXPECT_EQ(field->GetComposition(), "xiao");
    EXPECT_EQ(label->GetText(), "xiao李");
    events.Composition("小\n");  // the input method changes its mind; controls are dropped
    EXPECT_EQ(label->GetText(), "小李");
    driver.TypeText("小");  // committed text goes in whole and ends the composition
    EXPECT_EQ(field->GetText(), "小李");
    EXPECT_EQ(field->GetComposition(), "");
    EXPECT_EQ(field->GetCaretPosition(), 1u);
    // Neither composition raised a notification; the two typed texts did.
    EXPECT_EQ(changes, (Strings{"李", "小李"}));

    // A composition alone hides the placeholder; leaving the field drops it.
    field->SetText("");
    events.Composition("zh");
    EXPECT_FALSE(placeholder->GetGameObject().ActiveSelf());
    driver.Click("Other");
    EXPECT_EQ(field->GetComposition(), "");
    EXPECT_EQ(label->GetText(), "");
    EXPECT_TRUE(placeholder->GetGameObject().ActiveSelf());
}

TEST_F(InputFieldTest, ShiftedKeysAndSelectAllSelectAndTypingReplacesTheSelection)
{
    using Selection = std::optional<std::pair<std::size_t, std::size_t>>;
    driver.Click("Name");
    driver.TypeText("欧阳清远");
    struct Step {
        const char* typed;  // typed text, or null for the key
        KeyCode key;
        const char* text;
        Selection selection;
    };
    // A selection is a start and an end character index, lower one first, whichever way it was
    // made. The end that did not move stays put: SelectHome from 3 gives {0, 3}, then SelectRight
    // moves the caret from 0 to 1 and leaves {1, 3}. No selection is nullopt, not a pair of equal
    // numbers.
    const std::vector<Step> steps{
        {nullptr, KeyCode::SelectLeft, "欧阳清远", Selection({3, 4})},
        {nullptr, KeyCode::SelectLeft, "欧阳清远", Selection({2, 4})},
        {"明", KeyCode::Return, "欧阳明", std::nullopt},  // typing replaces the selection
        {nullptr, KeyCode::SelectHome, "欧阳明", Selection({0, 3})},
        {nullptr, KeyCode::SelectRight, "欧阳明", Selection({1, 3})},
        {nullptr, KeyCode::RightArrow, "欧阳明", std::nullopt},  // an unshifted move ends it
        {nullptr, KeyCode::SelectAll, "欧阳明", Selection({0, 3})},
        {nullptr, KeyCode::Backspace, "", std::nullopt},  // and removes it whole
        {"林", KeyCode::Return, "林", std::nullopt},
        {nullptr, KeyCode::Home, "林", std::nullopt},
        {nullptr, KeyCode::SelectEnd, "林", Selection({0, 1})},
        {nullptr, KeyCode::Delete, "", std::nullopt},
    };
    for (const Step& step : steps) {
        if (step.typed != nullptr) {
            driver.TypeText(step.typed);
        } else {
            driver.PressKey(step.key);
        }
        EXPECT_EQ(field->GetText(), step.text);
        EXPECT_EQ(field->GetSelection(), step.selection) << step.text;
    }
}

TEST_F(InputFieldTest, ALongTextStaysOnOneLineAndShowsTheEndWhileTheCaretIsThere)
{
    driver.Click("Name");
    // Long enough to overflow the field, so the label's alignment decides which end of the line
    // stays visible.
    driver.TypeText(std::string(80, 'x'));
    EXPECT_FALSE(label->GetWordWrap());
    EXPECT_EQ(label->GetLayout().Lines().size(), 1u);
    EXPECT_EQ(label->GetAlignment(), engine::TextAnchor::UpperRight);  // the end, where the caret is
    driver.PressKey(KeyCode::Home);
    EXPECT_EQ(label->GetAlignment(), engine::TextAnchor::UpperLeft);
    // A text that fits hides neither end, so it stays left-aligned even with the caret behind its
    // last character.
    field->SetText("短");
    driver.PressKey(KeyCode::End);
    EXPECT_EQ(label->GetAlignment(), engine::TextAnchor::UpperLeft);
}

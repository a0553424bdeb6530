/*
 * Checks which on-screen button a key press reaches when several buttons declare the same key.
 * SetUp loads two screens from JSON and gives each button a listener that records its name; the
 * first test then presses keys through KeyShortcut::Press while it changes what is interactable,
 * visible, blocked or active. The second test checks that a layout with an unknown key name is
 * refused.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/KeyShortcut.h"

using engine::KeyCode;
using engine::KeyShortcut;

namespace {

// Two screens, each with a button that takes keys: the later one (drawn on top) wins a key
// both take.
const char* kScreens = R"({ "objects": [ { "name": "Canvas", "children": [
    { "name": "Main", "children": [
        { "name": "NextYear", "components": [ { "type": "Button" },
            { "type": "KeyShortcut", "settings": { "keys": ["Space", "Return"] } } ] } ] },
    { "name": "Dialog", "components": [ { "type": "CanvasGroup" } ], "children": [
        { "name": "Back", "components": [ { "type": "Button" },
            { "type": "KeyShortcut", "settings": { "keys": ["Escape", "Return"] } } ] } ] } ] } ] })";

class KeyShortcutTest : public engine_test::WidgetFixture {
protected:
    void SetUp() override
    {
        driver.LoadText(kScreens);
        for (const char* name : {"NextYear", "Back"}) {
            // The first letter picks the parent: NextYear sits under Main, Back under Dialog. The
            // listener copies the pointer, which outlives the loop because it points at a string
            // literal.
            driver.Get<engine::Button>(std::string("Canvas/") + (name[0] == 'N' ? "Main/" : "Dialog/") + name)
                .onClick.AddListener([this, name] { pressed.push_back(name); });
        }
    }
    std::vector<std::string> pressed;
};

}  // namespace

TEST_F(KeyShortcutTest, AKeyPressesTheTopmostButtonThatTakesIt)
{
    engine::CanvasGroup& dialog = driver.Get<engine::CanvasGroup>("Canvas/Dialog");
    engine::Button& back = driver.Get<engine::Button>("Canvas/Dialog/Back");
    struct Case {
        const char* why;
        std::function<void()> arrange;
        KeyCode key;
        const char* expected;  // null: no button
    };
    // The cases share one scene and their changes last, so a case that needs an earlier state
    // restores it itself: "nobody takes it" makes Back interactable again before it presses
    // Backspace.
    const Case cases[] = {
        {"only one takes it", [] {}, KeyCode::Space, "NextYear"},
        {"both take it: the later one", [] {}, KeyCode::Return, "Back"},
        {"the later one is not interactable", [&] { back.SetInteractable(false); }, KeyCode::Return,
         "NextYear"},
        {"nobody takes it", [&] { back.SetInteractable(true); }, KeyCode::Backspace, nullptr},
        {"hidden by its group", [&] { dialog.SetAlpha(0); }, KeyCode::Escape, nullptr},
        {"blocked by its group",
         [&] {
             dialog.SetAlpha(1);
             dialog.SetBlocksRaycasts(false);
         },
         KeyCode::Escape, nullptr},
        {"its screen is switched off",
         [&] {
             dialog.SetBlocksRaycasts(true);
             driver.Get("Canvas/Main").SetActive(false);
         },
         KeyCode::Space, nullptr},
        {"the other screen still takes it", [] {}, KeyCode::Escape, "Back"},
    };
    for (const Case& c : cases) {
        pressed.clear();
        c.arrange();
        // The return value says whether a button took the key; the recorded names show which one,
        // and that no second button fired.
        EXPECT_EQ(KeyShortcut::Press(c.key), c.expected != nullptr) << c.why;
        EXPECT_EQ(pressed, c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{})
            << c.why;
    }
}

TEST_F(KeyShortcutTest, UnknownKeyNamesAreLayoutErrors)
{
    // The bad name has to fail the load, not leave behind a button that silently ignores its key.
    EXPECT_THROW(driver.LoadText(R"({ "objects": [ { "name": "A", "components": [ { "type": "Button" },
        { "type": "KeyShortcut", "settings": { "keys": ["Enter"] } } ] } ] })"),
                 std::runtime_error);
}

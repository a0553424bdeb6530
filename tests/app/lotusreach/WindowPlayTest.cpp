#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameScreensFixture.h"
#include "XvfbDisplay.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "screens/GameMain.h"

namespace {

// The game in a real window on a private X display, played only through SDL events pushed into
// the window, as a player's mouse and keyboard would make them: pointer presses, keys, text from
// the input method with its composition first.
class WindowPlay : public GameScreensFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Started()) << "Xvfb did not start (scripts/setup-deps installs it)";
        GameScreensFixture::SetUp();
        engine::SdlWindow::Options options;
        options.reference = {720, 1280};
        options.width = 360;
        options.height = 640;
        window = std::make_unique<engine::SdlWindow>(options);
        StartGame();
        Frames(2);
    }
    void TearDown() override
    {
        window.reset();
        GameScreensFixture::TearDown();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(window->RunFrame(kDeltaTime));
        }
    }
    void Push(SDL_Event event)
    {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // A press and release of the left button at a layout point, then a frame.
    void ClickAt(engine::Vector2 layoutPoint)
    {
        const engine::Vector2 at = window->ToWindowPoint(layoutPoint);
        for (const Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            if (type == SDL_MOUSEMOTION) {
                event.motion.windowID = SDL_GetWindowID(window->Window());
                event.motion.x = static_cast<Sint32>(at.x);
                event.motion.y = static_cast<Sint32>(at.y);
            } else {
                event.button.windowID = SDL_GetWindowID(window->Window());
                event.button.button = SDL_BUTTON_LEFT;
                event.button.x = static_cast<Sint32>(at.x);
                event.button.y = static_cast<Sint32>(at.y);
            }
            Push(event);
        }
        Frames(1);
    }
    void Click(const std::string& path) { ClickAt(ScriptDriver::CentreOf(At(path))); }
    void Key(SDL_Keycode key)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = SDL_GetWindowID(window->Window());
        event.key.keysym.sym = key;
        Push(event);
        Frames(1);
    }
    // What an input method sends: the composition as it grows, then the committed text.
    void Compose(const char* composing, const char* committed)
    {
        SDL_Event editing{};
        editing.type = SDL_TEXTEDITING;
        std::strncpy(editing.edit.text, composing, sizeof(editing.edit.text) - 1);
        Push(editing);
        Frames(1);
        composition = At<engine::InputField>(FocusedField()).GetComposition();
        SDL_Event input{};
        input.type = SDL_TEXTINPUT;
        std::strncpy(input.text.text, committed, sizeof(input.text.text) - 1);
        Push(input);
        Frames(1);
    }
    std::string FocusedField()
    {
        for (const char* field : {"SurnameInput", "NameInput"}) {
            if (At<engine::InputField>(field).IsFocused()) {
                return field;
            }
        }
        return "";
    }
    // Clicks the first option link the log shows for an open option, on its label.
    bool ClickOpenOption(GameMain& main)
    {
        const int wanted = main.EventExecutor().currentOptionsEventId.back();
        const std::string link = "evt:" + std::to_string(wanted);
        for (engine::Text* label : At("ChatList").GetComponentsInChildren<engine::Text>()) {
            const auto& document = label->GetDocument();
            for (const engine::TextGlyph& glyph : label->GetLayout().Glyphs()) {
                if (glyph.link >= 0 && document.links[static_cast<std::size_t>(glyph.link)] == link) {
                    const engine::Vector3 at =
                        label->BoxToWorld(glyph.x + glyph.advance / 2, glyph.baseline - glyph.ascent / 2);
                    ClickAt({at.x, at.y});
                    return true;
                }
            }
        }
        return false;
    }

    engine_test::XvfbDisplay display;
    std::unique_ptr<engine::SdlWindow> window;
    std::string composition;
};

}  // namespace

TEST_F(WindowPlay, AWholeLifeThroughTheWindowEndsOnTheGameOverScreen)
{
    ASSERT_TRUE(Shows("GameStart"));
    Key(SDLK_RETURN);  // the start screen's button takes Enter
    ASSERT_TRUE(Shows("GameCreateRole"));

    // Names typed through the input method: the composition shows in the field, the committed
    // text goes in whole; Tab moves to the next field.
    Click("SurnameInput");
    Compose("lin", "林");
    EXPECT_EQ(composition, "lin");
    EXPECT_EQ(Print("SurnameInput"), "林");
    Key(SDLK_TAB);
    EXPECT_EQ(FocusedField(), "NameInput");
    Compose("qingyuan", "清远");
    EXPECT_EQ(Print("NameInput"), "清远");
    Click("SexFemale");
    EXPECT_EQ(Print("SexFemale"), "on");
    Key(SDLK_RETURN);  // Enter is the next button
    ASSERT_TRUE(Shows("GameInitAttribute"));

    Click("Attr1/Plus");
    Click("Attr1/Plus");
    Click("Attr2/Plus");
    Key(SDLK_RETURN);  // with points left Enter asks first
    ASSERT_TRUE(Shows("GameInitAttribute"));
    EXPECT_EQ(Print("Tip"), "还有7点属性点未分配，再按一次回车即开始人生");
    Key(SDLK_RETURN);
    ASSERT_TRUE(Shows("GameMain"));

    // Space is the next-year press; open options are chosen by a click on their link in the
    // log. While the log shows no rows (a screen set without the list view), the option is
    // chosen as the log's click would choose it.
    GameMain& main = At<GameMain>("Canvas/GameMain");
    int presses = 0;
    int options = 0;
    while (!Shows("GameOver") && presses < 5000) {
        if (main.HasOpenOptions()) {
            if (options % 2 == 1) {
                // Every other option by its number key: 1 is the first the text shows.
                const std::vector<int> open = main.EventExecutor().currentOptionsEventId;
                Key(SDLK_1);
                EXPECT_NE(main.EventExecutor().currentOptionsEventId, open) << "1 did not choose";
            } else if (!ClickOpenOption(main)) {
                ASSERT_TRUE(At("ChatList").GetComponentsInChildren<engine::Text>().empty())
                    << "the log shows rows, but not the open option's link";
                main.OnEventChatItemOptionClicked(main.EventExecutor().currentOptionsEventId.back());
                Frames(1);
            }
            ++options;
        } else {
            Key(SDLK_SPACE);
        }
        ++presses;
    }
    Frames(10);
    ASSERT_TRUE(Shows("GameOver")) << presses << " presses";
    const std::string summary = Print("GameInfo");
    EXPECT_NE(summary.find("林清远"), std::string::npos) << summary;
    EXPECT_EQ(summary.find('{'), std::string::npos) << summary;
    RecordProperty("presses", presses);
    RecordProperty("options", options);
}

TEST_F(WindowPlay, EscapeGoesBackFromCreationAndFromAllocationGivingBackWhatTheRoleCost)
{
    Key(SDLK_RETURN);
    ASSERT_TRUE(Shows("GameCreateRole"));
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(Shows("GameStart"));
    Data().SetProgress(100, 4);
    Key(SDLK_RETURN);
    Play("type SurnameInput 林\ntype NameInput 清远\nclick Talent0\nclick Talent1\nclick Talent2");
    ASSERT_NE(Print("MeritsInfo").rfind("0/", 0), 0) << "the talent costs nothing";
    Key(SDLK_RETURN);
    ASSERT_TRUE(Shows("GameInitAttribute"));
    EXPECT_LT(Data().GetMerits(), 100);
    EXPECT_EQ(Data().GetAttrValue(AttrEntryShowType::role_loop), 5);
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(Shows("GameCreateRole"));
    EXPECT_EQ(Data().GetMerits(), 100);
    EXPECT_EQ(Data().GetAttrValue(AttrEntryShowType::role_loop), 4);
}

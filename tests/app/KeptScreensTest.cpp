// The role's talents in view on the main screen, and the achievements a life unlocked told on
// the game-over screen, played on the shipped screens.
#include <gtest/gtest.h>

#include "config/tables/RoleTalent.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/KeyShortcut.h"
#include "role/PlayerRecords.h"
#include "tests/app/GameScreensFixture.h"

class KeptScreens : public GameScreensFixture {
protected:
    // A role with the first two offered talents, on the main screen.
    void OpenMainScreen()
    {
        StartGame();
        Data().AddMerits(1000);
        Play(
            "click StartButton\ntype SurnameInput 林\ntype NameInput 清远\nclick Talent0\nclick Talent1\n"
            "click NextButton\nclick NextButton\nclick NextYearButton");
        ASSERT_TRUE(Shows("GameMain"));
    }
};

TEST_F(KeptScreens, TheTalentsPanelOpensAndClosesOnASecondPressOrEscape)
{
    OpenMainScreen();
    EXPECT_EQ(Print("TalentsPanel"), "inactive");
    Play("click TalentsButton");
    EXPECT_EQ(Print("TalentsPanel"), "active");
    const std::string talents = Print("TalentsPanel/Talents");
    ASSERT_FALSE(Data().roleAttr.talents.empty());
    for (const auto& talent : Data().roleAttr.talents) {
        EXPECT_NE(talents.find("【" + *talent->name + "】" + *talent->describe), std::string::npos)
            << talents;
    }
    Play("click TalentsButton");
    EXPECT_EQ(Print("TalentsPanel"), "inactive");
    Play("click TalentsButton");
    engine::KeyShortcut::Press(engine::KeyCode::Escape);
    engine.Step();
    EXPECT_EQ(Print("TalentsPanel"), "inactive");
    // Escape with the panel closed leaves the main screen as it is.
    engine::KeyShortcut::Press(engine::KeyCode::Escape);
    engine.Step();
    EXPECT_TRUE(Shows("GameMain"));
}

TEST_F(KeptScreens, TheGameOverScreenTellsWhatTheLifeUnlocked)
{
    OpenMainScreen();
    // A life cut short in its first years (凡尘一梦, 未及花甲) that had joined a sect and led it,
    // strayed and kept a beast and a treasure: seven achievements, more than a line holds.
    ASSERT_EQ(Data().GetVarContext().SetVars("宗门身份=5;邪道=1;有灵宠=1;有法宝=1"), std::nullopt);
    Data().ChangeLife(-1000);
    ASSERT_TRUE(Data().IsLifeEnd());
    ASSERT_FALSE(PlayerRecords::Instance().LifeUnlocks().empty());
    Play("click NextYearButton");
    ASSERT_TRUE(Shows("GameOver"));
    const std::string tip = Print("Tip");
    EXPECT_TRUE(tip.starts_with("解锁成就：")) << tip;
    EXPECT_NE(tip.find("等7项"), std::string::npos) << tip;
    // However many the life unlocked, the tip stays on the screen (it is one line).
    engine.Step();
    const float tipWidth =
        engine::Graphic::ScreenBoundsOf(engine.Find("Canvas/Tip")->GetRectTransform()).width;
    EXPECT_LE(tipWidth, engine::Screen::Width()) << tip;
}

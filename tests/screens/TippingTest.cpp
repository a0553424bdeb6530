// The tip label: its time, its fade over the last half second, a new tip during the fade and
// the width that follows the text.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/driver/SceneDriver.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/text/FixedFont.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetComponents.h"
#include "screens/ScreenComponents.h"
#include "screens/Tipping.h"

namespace {

// Runs a tip through whole frames of a small scene and checks its opacity, text, width and active
// state. The fixture loads this layout and finds the tip and its parts by object name. A test
// calls Show and then steps the driver: what Show sets at once is read before a Step, what the
// time left decides is read after one. The object starts inactive, so it is Show that makes it
// active.
constexpr const char* kLayout = R"({ "objects": [ { "name": "Tip", "active": false,
  "rect": { "sizeDelta": [100, 40] },
  "components": [ { "type": "CanvasGroup" }, { "type": "Tipping", "settings": { "fitTextPreferredWidth": true } } ],
  "children": [ { "name": "Label", "components": [ { "type": "Text", "settings": { "fontSize": 20 } } ] } ] } ] })";

class TippingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The font and the component types are set up before LoadText, because the layout names
        // its components by type.
        engine::Font::SetDefault(std::make_shared<engine::FixedFont>());
        engine::WidgetComponents::Register(engine::ComponentRegistry::Instance());
        ScreenComponents::Register(engine::ComponentRegistry::Instance());
        engine.LoadText(kLayout);
    }
    // The default font is global state, so it is taken back for the tests that follow.
    void TearDown() override { engine::Font::SetDefault(nullptr); }

    Tipping& Tip() { return engine.Get<Tipping>("Tip"); }
    float Alpha() { return engine.Get<engine::CanvasGroup>("Tip").GetAlpha(); }
    bool Active() { return engine.Get("Tip").ActiveSelf(); }

    // Quarter-second frames: every time left is exact.
    engine::SceneDriver engine{0.25f};
};

}  // namespace

TEST_F(TippingTest, ATwoSecondTipIsOpaqueThenFadesOverItsLastHalfSecondThenHides)
{
    Tip().Show(std::string("请输入[姓]!"), 2.0f);
    EXPECT_TRUE(Active());
    EXPECT_EQ(engine.Get<engine::Text>("Tip/Label").GetText(), "请输入[姓]!");
    // Each frame: the opacity of the time left as the frame starts, then the time runs down.
    struct Frame {
        float alpha;
        bool active;
    };
    // Opacity is the time left divided by 0.5, capped at 1: 0.5 left still gives 1, 0.25 gives
    // 0.5. Eight frames use up the two seconds and the ninth hides the tip.
    const std::vector<Frame> frames = {
        {1.0f, true},  {1.0f, true}, {1.0f, true},
        {1.0f, true},  {1.0f, true}, {1.0f, true},  // 2.0 .. 0.75 left
        {1.0f, true},                               // 0.5 left
        {0.5f, true},                               // 0.25 left
        {0.0f, false},                              // none left
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        engine.Step();
        EXPECT_FLOAT_EQ(Alpha(), frames[i].alpha) << "frame " << i + 1;
        EXPECT_EQ(Active(), frames[i].active) << "frame " << i + 1;
    }
}

TEST_F(TippingTest, ANewTipDuringTheFadeIsOpaqueWithItsTextAndAFreshTime)
{
    Tip().Show(std::string("选择重复!"), 2.0f);
    engine.Step(8);
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
    Tip().Show(std::string("最多可以选取5条天赋"), 2.0f);
    // No Step lies between, so Show itself has to restore the opacity.
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(Tip().ShowTime(), 2.0f);
    EXPECT_EQ(Tip().GetText(), "最多可以选取5条天赋");
    engine.Step(7);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

TEST_F(TippingTest, TheWidthFollowsTheTextAndAnAbsentTextShowsNothing)
{
    const engine::Text& label = engine.Get<engine::Text>("Tip/Label");
    Tip().Show(std::string("短"), 2.0f);
    // Read without a Step: the width must fit as soon as Show returns.
    const float shortWidth = engine.Get("Tip").GetRectTransform().GetSize().x;
    EXPECT_FLOAT_EQ(shortWidth, label.PreferredWidth() + Tipping::kTextPadding);
    Tip().Show(std::string("功德点数不足,无法开启所选天赋!"), 2.0f);
    EXPECT_FLOAT_EQ(engine.Get("Tip").GetRectTransform().GetSize().x,
                    label.PreferredWidth() + Tipping::kTextPadding);
    EXPECT_GT(engine.Get("Tip").GetRectTransform().GetSize().x, shortWidth);

    // An absent text leaves the previous one in place.
    Tip().Show(std::nullopt, 2.0f);
    EXPECT_EQ(Tip().GetText(), "功德点数不足,无法开启所选天赋!");
}

TEST_F(TippingTest, ATipOfNoTimeHidesOnItsFirstFrame)
{
    // An empty text is still a text, so the tip becomes active; hiding is left to the frame, which
    // starts with no time left.
    Tip().Show(std::string(""), 0.0f);
    EXPECT_TRUE(Active());
    engine.Step();
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(Active());
}

// Press-and-hold repetition: the first delay, the interval, one repeat a frame at most, and the
// ordinary click left alone.
#include <vector>

#include <gtest/gtest.h>

#include "engine/driver/SceneDriver.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/WidgetComponents.h"
#include "screens/AddTimesButton.h"
#include "screens/ScreenComponents.h"

namespace {

constexpr const char* kLayout = R"({ "objects": [ { "name": "Plus", "rect": { "sizeDelta": [80, 80] },
  "components": [ { "type": "Image" }, { "type": "Button" }, { "type": "AddTimesButton" } ] } ] })";

class AddTimesButtonTest : public testing::Test {
protected:
    void SetUp() override
    {
        engine::WidgetComponents::Register(engine::ComponentRegistry::Instance());
        ScreenComponents::Register(engine::ComponentRegistry::Instance());
        engine.LoadText(kLayout);
        engine.Get<engine::Button>("Plus").onClick.AddListener(
            [this] { clicks.push_back(engine.FrameCount()); });
    }

    // Holds the button for `frames` frames of `seconds` each; the frames at which it clicked.
    std::vector<int> Hold(float seconds, int frames)
    {
        engine.SetDeltaTime(seconds);
        clicks.clear();
        const int start = engine.FrameCount();
        engine.Press("Plus");
        engine.Step(frames);
        engine.Release("Plus");
        for (int& frame : clicks) {
            frame -= start;
        }
        return clicks;
    }

    engine::SceneDriver engine;
    std::vector<int> clicks;
};

}  // namespace

TEST_F(AddTimesButtonTest, AHoldRepeatsAfterTheFirstDelayThenEachIntervalAndClicksOnRelease)
{
    // Eighth-second frames: the 0.5 s delay is reached at frame 4, the 0.1 s interval at every
    // frame after it (each frame is longer than the interval); the release clicks once more.
    EXPECT_EQ(Hold(0.125f, 8), (std::vector<int>{4, 5, 6, 7, 8, 8}));
    // At 30 frames a second, one second: the first repeat once 0.5 s have passed, then one
    // each time 0.1 s have passed since the previous one.
    const std::vector<int> at30 = Hold(1.0f / 30.0f, 30);
    ASSERT_GE(at30.size(), 5u);
    EXPECT_TRUE(at30.front() == 15 || at30.front() == 16) << at30.front();
    for (std::size_t i = 1; i + 1 < at30.size(); ++i) {
        const int gap = at30[i] - at30[i - 1];
        EXPECT_TRUE(gap == 3 || gap == 4) << "gap " << gap;
    }
    EXPECT_EQ(at30.back(), 30);
}

TEST_F(AddTimesButtonTest, ATapShorterThanTheDelayIsOneClickAndALongFrameOneRepeat)
{
    EXPECT_EQ(Hold(0.1f, 4), (std::vector<int>{4}));
    EXPECT_EQ(Hold(2.0f, 1), (std::vector<int>{1, 1}));
    // Every hold starts afresh.
    EXPECT_EQ(Hold(0.1f, 4), (std::vector<int>{4}));
}

TEST_F(AddTimesButtonTest, TheLayoutSetsTheDurations)
{
    engine.LoadText(
        R"({ "objects": [ { "name": "Plus", "components": [ { "type": "AddTimesButton", "settings": {
        "trigEventTimeSpanFirst": 1.5, "trigEventTimeSpan": 0.25 } } ] } ] })");
    const AddTimesButton& repeater = engine.Get<AddTimesButton>("Plus");
    EXPECT_FLOAT_EQ(repeater.trigEventTimeSpanFirst, 1.5f);
    EXPECT_FLOAT_EQ(repeater.trigEventTimeSpan, 0.25f);
}

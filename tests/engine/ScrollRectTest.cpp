#include <gtest/gtest.h>

#include <vector>

#include "WidgetFixture.h"
#include "engine/input/EventSystem.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"

using engine::GameObject;
using engine::ScrollRect;
using engine::Vector2;

namespace {

// A scroll view at (0, 0) of 200 x 100 with a masking viewport of the same size; the content
// is a child of the viewport with anchors and pivot at the bottom-left, of a chosen size.
class ScrollRectTest : public engine_test::WidgetFixture {
protected:
    ScrollRectTest()
    {
        GameObject* view = Box("Scroll", 0, 0, 200, 100);
        GameObject* viewport = Box("Viewport", 0, 0, 200, 100, view);
        viewport->AddComponent<engine::Image>();
        viewport->AddComponent<engine::Mask>();
        content = &Box("Content", 0, 0, 200, 400, viewport)->GetRectTransform();
        scroll = view->AddComponent<ScrollRect>();
        scroll->SetViewport(&viewport->GetRectTransform());
        scroll->SetContent(content);
        scroll->onValueChanged.AddListener([this](Vector2 p) {
            notified.push_back(p);
            positionWhenNotified = content->GetAnchoredPosition();
        });
    }

    float ContentY() const { return content->GetAnchoredPosition().y; }

    ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    std::vector<Vector2> notified;
    Vector2 positionWhenNotified;
};

}  // namespace

TEST_F(ScrollRectTest, NormalisedPositionAgainstContentPosition)
{
    struct Case {
        Vector2 contentSize;
        Vector2 normalized;  // written
        Vector2 position;    // the content's anchored position then
        Vector2 read;        // read back
    };
    const std::vector<Case> cases{
        // tall content (400 high in a 100 high view): 300 hidden
        {{200, 400}, {0, 0}, {0, 0}, {0, 0}},
        {{200, 400}, {0, 1}, {0, -300}, {0, 1}},
        {{200, 400}, {0, 0.25f}, {0, -75}, {0, 0.25f}},
        {{200, 400}, {0, 7}, {0, -300}, {0, 1}},  // clamped
        // wide and tall content: both axes
        {{600, 400}, {0.5f, 0.5f}, {-200, -150}, {0.5f, 0.5f}},
        // short content sits at the bottom (its pivot) and reads 0
        {{200, 40}, {0, 1}, {0, 0}, {0, 0}},
        {{200, 40}, {0, 0.5f}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        content->SetSizeDelta(c.contentSize);
        content->SetAnchoredPosition({0, 0});
        scroll->SetNormalizedPosition(c.normalized);
        EXPECT_FLOAT_EQ(content->GetAnchoredPosition().x, c.position.x);
        EXPECT_FLOAT_EQ(content->GetAnchoredPosition().y, c.position.y);
        EXPECT_NEAR(scroll->GetNormalizedPosition().x, c.read.x, 1e-6);
        EXPECT_NEAR(scroll->GetNormalizedPosition().y, c.read.y, 1e-6);
    }
}

TEST_F(ScrollRectTest, ShortContentWithATopPivotStaysAtTheTop)
{
    content->SetPivot({0, 1});
    content->SetSizeDelta({200, 40});
    content->SetAnchoredPosition({0, 0});
    scroll->SetNormalizedPosition({0, 0});
    EXPECT_FLOAT_EQ(ContentY(), 100.0f);  // its top edge at the viewport's top
    EXPECT_FLOAT_EQ(scroll->GetNormalizedPosition().y, 0.0f);
}

TEST_F(ScrollRectTest, DraggingMovesTheContentWithinItsLimits)
{
    driver.Drag(Vector2{100, 50}, Vector2{100, 20});  // the content follows the pointer down
    EXPECT_FLOAT_EQ(ContentY(), -30.0f);
    EXPECT_NEAR(scroll->GetNormalizedPosition().y, 0.1f, 1e-6);
    driver.Drag(Vector2{100, 20}, Vector2{100, 80});  // up past the bottom limit
    EXPECT_FLOAT_EQ(ContentY(), 0.0f);
    driver.Drag(Vector2{100, 90}, Vector2{100, -900}, 2);  // down past the top limit
    EXPECT_FLOAT_EQ(ContentY(), -300.0f);
    EXPECT_FLOAT_EQ(content->GetAnchoredPosition().x, 0.0f);  // no room sideways
    scroll->SetVertical(false);
    driver.Drag(Vector2{100, 20}, Vector2{100, 80});
    EXPECT_FLOAT_EQ(ContentY(), -300.0f);
    EXPECT_FALSE(scroll->IsDragging());
}

TEST_F(ScrollRectTest, TheWheelScrollsBySensitivity)
{
    scroll->SetNormalizedPosition({0, 0});
    driver.Scroll(Vector2{100, 50}, {0, 1});  // away from the user: show what lies above
    EXPECT_FLOAT_EQ(ContentY(), -20.0f);
    scroll->SetScrollSensitivity(100);
    driver.Scroll(Vector2{100, 50}, {0, 5});
    EXPECT_FLOAT_EQ(ContentY(), -300.0f);
    driver.Scroll(Vector2{100, 50}, {0, -1});
    EXPECT_FLOAT_EQ(ContentY(), -200.0f);
    driver.Scroll(Vector2{300, 50}, {0, -1});  // outside the view
    EXPECT_FLOAT_EQ(ContentY(), -200.0f);
}

TEST_F(ScrollRectTest, ListenersHearAfterTheContentMoved)
{
    scroll->SetNormalizedPosition({0, 0.5f});
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_FLOAT_EQ(notified[0].y, 0.5f);
    EXPECT_FLOAT_EQ(positionWhenNotified.y, -150.0f);
    scroll->SetNormalizedPosition({0, 0.5f});  // no movement, no notification
    EXPECT_EQ(notified.size(), 1u);
    content->SetSizeDelta({200, 250});  // resized by others: clamped and told in the frame
    driver.Step();
    ASSERT_EQ(notified.size(), 2u);
    EXPECT_FLOAT_EQ(ContentY(), -150.0f);
    EXPECT_FLOAT_EQ(notified[1].y, 1.0f);
    content->SetSizeDelta({200, 120});
    driver.Step();
    EXPECT_FLOAT_EQ(ContentY(), -20.0f);
    driver.Step();
    EXPECT_EQ(notified.size(), 3u);
}

TEST_F(ScrollRectTest, TheViewportMaskClipsHitsOnContent)
{
    GameObject* item = Box("Item", 0, 150, 200, 50, &content->GetGameObject());
    item->AddComponent<engine::Image>();
    EXPECT_EQ(engine::EventSystem::Instance().Raycast({100, 160}), nullptr);  // above the viewport
    scroll->SetNormalizedPosition({0, 1.0f / 3.0f});                          // content moved down 100
    EXPECT_EQ(engine::EventSystem::Instance().Raycast({100, 60}), item);
}

TEST_F(ScrollRectTest, ADragLetGoWhileMovingCoastsSlowingDownAndStops)
{
    engine::Scene& scene = engine::Scene::Instance();
    scroll->SetNormalizedPosition({0, 1});            // the top in view: 300 below
    driver.Drag(Vector2{100, 20}, Vector2{100, 50});  // 30 up in 4 frames
    const float released = ContentY();
    EXPECT_GT(scroll->GetVelocity().y, 0.0f);
    EXPECT_EQ(scene.NextWake(), 0.0) << "a coast asks for frames";
    std::vector<float> steps;
    float last = released;
    for (int frame = 0; frame < 600 && scroll->GetVelocity().y != 0.0f; ++frame) {
        driver.Step();
        steps.push_back(ContentY() - last);
        last = ContentY();
    }
    ASSERT_GT(steps.size(), 10u);
    EXPECT_GT(ContentY(), released + 10.0f) << "it went on after the release";
    for (std::size_t i = 1; i + 1 < steps.size(); ++i) {
        EXPECT_LE(steps[i], steps[i - 1] + 1e-4f) << "frame " << i;  // ever slower
    }
    EXPECT_EQ(scroll->GetVelocity(), Vector2{});
    driver.Step();
    EXPECT_FALSE(scene.NextWake().has_value()) << "at rest, nothing asks for frames";

    // Flung at the end, it stops there.
    driver.Drag(Vector2{100, 10}, Vector2{100, 90}, 2);
    driver.Step(240);
    EXPECT_FLOAT_EQ(ContentY(), 0.0f);
    EXPECT_EQ(scroll->GetVelocity(), Vector2{});
}

TEST_F(ScrollRectTest, HomeEndAndThePageKeysMoveAVerticalView)
{
    const struct {
        engine::KeyCode key;
        float contentY;
    } presses[] = {
        {engine::KeyCode::Home, -300.0f},      // the top
        {engine::KeyCode::PageDown, -220.0f},  // a viewport less one wheel step
        {engine::KeyCode::End, 0.0f},         {engine::KeyCode::PageUp, -80.0f},
        {engine::KeyCode::PageDown, 0.0f},    {engine::KeyCode::PageDown, 0.0f},  // no further than the end
    };
    for (const auto& press : presses) {
        EXPECT_TRUE(engine::KeyShortcut::Press(press.key));
        EXPECT_FLOAT_EQ(ContentY(), press.contentY);
    }
    content->SetSizeDelta({200, 80});  // everything fits: the keys are not taken
    EXPECT_FALSE(engine::KeyShortcut::Press(engine::KeyCode::Home));
}

TEST_F(ScrollRectTest, TheScrollbarShowsWhereTheViewIsAndMovesIt)
{
    GameObject* bar = Box("Bar", 210, 0, 10, 100);
    bar->AddComponent<engine::Image>();
    engine::RectTransform& handle = Box("Handle", 0, 0, 10, 10, bar)->GetRectTransform();
    handle.SetAnchorMin({0, 1});
    handle.SetAnchorMax({1, 1});
    handle.SetPivot({0.5f, 1});
    auto* scrollbar = bar->AddComponent<engine::Scrollbar>();
    scrollbar->scrollRect = scroll;
    scrollbar->handle = &handle;
    driver.Step();
    // A quarter of the content in view would make a 25-unit handle: held at 48 to be grabbed.
    EXPECT_FLOAT_EQ(handle.GetRect().height, 48.0f);
    EXPECT_FLOAT_EQ(handle.GetAnchoredPosition().y, -52.0f);  // at the end: the bottom
    scroll->SetNormalizedPosition({0, 1});
    driver.Step();
    EXPECT_FLOAT_EQ(handle.GetAnchoredPosition().y, 0.0f);  // at the top

    // The handle dragged halfway down the track's free room shows the middle.
    driver.Drag(Vector2{215, 76}, Vector2{215, 50});
    EXPECT_NEAR(scroll->GetNormalizedPosition().y, 0.5f, 0.01f);
    // A press on the track below the handle brings its middle there.
    driver.Click(Vector2{215, 2});
    EXPECT_FLOAT_EQ(scroll->GetNormalizedPosition().y, 0.0f);
    content->SetSizeDelta({200, 80});  // everything fits: no handle
    driver.Step();
    EXPECT_FALSE(handle.GetGameObject().ActiveSelf());
}

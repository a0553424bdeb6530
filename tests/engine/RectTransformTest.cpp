/*
 * Checks the layout arithmetic of RectTransform against numbers worked out by hand on a 1000 x
 * 2000 screen, then checks when size changes are reported to components. The fixture makes a
 * canvas that fills the screen, and each test hangs its objects under it. Local rectangles are
 * measured from the object's own pivot, while world corners are screen points from the bottom
 * left. The layout tests read results straight after the setters, but the reporting test needs
 * frames from the driver, since reports are delivered during a step.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "Recorder.h"
#include "engine/driver/SceneDriver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Screen.h"

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

// The table fills these fields by position, so their order must not change. `expectedLocal` is x,
// y, width, height before scaling; the world corners include the scale.
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vector3 scale;
    Rect expectedLocal;
    Vector2 expectedWorldBottomLeft, expectedWorldTopRight;
};

// Anchor fractions such as 0.1 are not exact in floating point, hence a tolerance instead of
// equality.
void ExpectNear(Vector2 actual, Vector2 expected, const char* name)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << name;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << name;
}

void ExpectNear(const Rect& actual, const Rect& expected, const char* name)
{
    ExpectNear(actual.Position(), expected.Position(), name);
    ExpectNear(actual.Size(), expected.Size(), name);
}

}  // namespace

class RectTransformMaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Screen::SetSize(1000.0f, 2000.0f);
        canvas = GameObject::Create("Canvas");
        RectTransform& rect = canvas->GetRectTransform();
        // Anchors on opposite corners with a zero size delta make the canvas exactly as large as
        // the screen.
        rect.SetAnchorMin({0.0f, 0.0f});
        rect.SetAnchorMax({1.0f, 1.0f});
        rect.SetSizeDelta({0.0f, 0.0f});
    }
    // The screen size is static and outlives the fixture, so 1000 x 2000 must not stay behind for
    // later tests.
    void TearDown() override { engine::Screen::SetSize(1080.0f, 1920.0f); }

    engine::SceneDriver driver;
    GameObject* canvas = nullptr;
};

TEST_F(RectTransformMaths, StretchedRootFillsTheScreen)
{
    const RectTransform& rect = canvas->GetRectTransform();
    // The pivot was not set and lies in the centre, so the rectangle starts at minus half the
    // size.
    EXPECT_EQ(rect.GetRect(), Rect(-500.0f, -1000.0f, 1000.0f, 2000.0f));
    const auto corners = rect.GetWorldCorners();
    // Corners run clockwise from the bottom left: top left, top right, bottom right. Index 2 is
    // therefore opposite index 0, which the table test relies on.
    EXPECT_EQ(corners[0], Vector3(0.0f, 0.0f));
    EXPECT_EQ(corners[1], Vector3(0.0f, 2000.0f));
    EXPECT_EQ(corners[2], Vector3(1000.0f, 2000.0f));
    EXPECT_EQ(corners[3], Vector3(1000.0f, 0.0f));
}

TEST_F(RectTransformMaths, HandComputedChildren)
{
    // Size is the anchor span plus the size delta. In the first row, 0.8 of 1000 less 20 is 780,
    // and 0.6 of 2000 less 40 is 1160. The pivot sits at 500 + 10 = 510 across and 1000 up, so the
    // bottom left is 510 - 390 = 120 and 1000 - 580 = 420. In the scaled row the local size stays
    // 100, but the corners lie 100 to each side of the pivot (500, 1000).
    const std::vector<RectCase> cases = {
        {"stretched anchors, centred pivot",
         {0.1f, 0.2f},
         {0.9f, 0.8f},
         {0.5f, 0.5f},
         {10.0f, 0.0f},
         {-20.0f, -40.0f},
         Vector3::One(),
         Rect(-390.0f, -580.0f, 780.0f, 1160.0f),
         {120.0f, 420.0f},
         {900.0f, 1580.0f}},
        {"bottom-left anchor and pivot",
         {0.0f, 0.0f},
         {0.0f, 0.0f},
         {0.0f, 0.0f},
         {30.0f, 40.0f},
         {200.0f, 100.0f},
         Vector3::One(),
         Rect(0.0f, 0.0f, 200.0f, 100.0f),
         {30.0f, 40.0f},
         {230.0f, 140.0f}},
        {"top-right anchor, pivot (1, 1)",
         {1.0f, 1.0f},
         {1.0f, 1.0f},
         {1.0f, 1.0f},
         {-10.0f, -20.0f},
         {50.0f, 60.0f},
         Vector3::One(),
         Rect(-50.0f, -60.0f, 50.0f, 60.0f),
         {940.0f, 1920.0f},
         {990.0f, 1980.0f}},
        {"centred and scaled about the pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.0f, 0.0f},
         {100.0f, 100.0f},
         {2.0f, 2.0f, 1.0f},
         Rect(-50.0f, -50.0f, 100.0f, 100.0f),
         {400.0f, 900.0f},
         {600.0f, 1100.0f}},
        {"stretched width, pivot (0, 0)",
         {0.0f, 0.5f},
         {1.0f, 0.5f},
         {0.0f, 0.0f},
         {0.0f, 0.0f},
         {-100.0f, 80.0f},
         Vector3::One(),
         Rect(0.0f, 0.0f, 900.0f, 80.0f),
         {0.0f, 1000.0f},
         {900.0f, 1080.0f}},
    };
    for (const RectCase& c : cases) {
        GameObject* child = GameObject::Create(c.name, canvas);
        RectTransform& rect = child->GetRectTransform();
        rect.SetAnchorMin(c.anchorMin);
        rect.SetAnchorMax(c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetAnchoredPosition(c.anchoredPosition);
        rect.SetSizeDelta(c.sizeDelta);
        rect.SetLocalScale(c.scale);
        ExpectNear(rect.GetRect(), c.expectedLocal, c.name);
        const auto corners = rect.GetWorldCorners();
        ExpectNear(corners[0].XY(), c.expectedWorldBottomLeft, c.name);
        ExpectNear(corners[2].XY(), c.expectedWorldTopRight, c.name);
        // The midpoint of the two corners lies inside whatever the pivot or scale.
        const Vector2 inside = (c.expectedWorldBottomLeft + c.expectedWorldTopRight) * 0.5f;
        EXPECT_TRUE(rect.ContainsScreenPoint(inside)) << c.name;
        // The bottom-left corner itself counts as inside. On the far side only a point one unit
        // beyond the edge is tested, not the edge.
        EXPECT_TRUE(rect.ContainsScreenPoint(c.expectedWorldBottomLeft)) << c.name;
        EXPECT_FALSE(rect.ContainsScreenPoint(c.expectedWorldTopRight + Vector2{1.0f, 0.0f})) << c.name;
        // The way back from screen to local also undoes the scale: in the scaled row (400, 900)
        // becomes (-50, -50).
        ExpectNear(rect.ScreenPointToLocalPoint(c.expectedWorldBottomLeft), c.expectedLocal.Position(),
                   c.name);
    }
}

TEST_F(RectTransformMaths, LocalPositionFollowsTheAnchoredPosition)
{
    RectTransform& rect = GameObject::Create("Item", canvas)->GetRectTransform();
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({0.0f, 0.0f});
    rect.SetAnchoredPosition({30.0f, 40.0f});
    // The local position is measured from the parent's pivot at (500, 1000), the anchored one from
    // the bottom-left anchor: 30 - 500 = -470 and 40 - 1000 = -960.
    EXPECT_EQ(rect.GetLocalPosition(), Vector3(-470.0f, -960.0f));
    rect.SetLocalPosition({0.0f, 0.0f, 0.0f});
    // The reverse: a point on the parent's pivot is (500, 1000) away from the anchor.
    EXPECT_EQ(rect.GetAnchoredPosition(), Vector2(500.0f, 1000.0f));
}

TEST_F(RectTransformMaths, SetSizeWithCurrentAnchorsKeepsTheAnchors)
{
    RectTransform& rect = GameObject::Create("Panel", canvas)->GetRectTransform();
    rect.SetAnchorMin({0.1f, 0.5f});
    rect.SetAnchorMax({0.9f, 0.5f});
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500.0f);
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 120.0f);
    // The anchors span 0.8 of 1000 = 800 across, so a width of 500 needs a delta of 500 - 800 =
    // -300. Vertically they coincide, so the delta is the height itself.
    ExpectNear(rect.GetSizeDelta(), Vector2(-300.0f, 120.0f), "size delta");
    ExpectNear(rect.GetSize(), Vector2(500.0f, 120.0f), "size");
    EXPECT_EQ(rect.GetAnchorMin(), Vector2(0.1f, 0.5f));
}

TEST_F(RectTransformMaths, SizeChangesAreReportedOncePerFrameToActiveObjects)
{
    GameObject* panel = GameObject::Create("Panel", canvas);
    // Stretched anchors tie the panel's size to the canvas, so resizing the canvas resizes the
    // panel. Hidden gets the same anchors, so that only its inactivity sets it apart.
    panel->GetRectTransform().SetAnchorMax({1.0f, 1.0f});
    panel->GetRectTransform().SetAnchorMin({0.0f, 0.0f});
    panel->AddComponent<engine_test::Recorder>();
    GameObject* hidden = GameObject::Create("Hidden", canvas);
    hidden->GetRectTransform().SetAnchorMax({1.0f, 1.0f});
    hidden->GetRectTransform().SetAnchorMin({0.0f, 0.0f});
    hidden->AddComponent<engine_test::Recorder>();
    hidden->SetActive(false);
    // Lets the Start calls and any reports caused by the setup pass before the log is cleared.
    driver.Step(1);
    engine_test::Calls().clear();

    // Two changes of the parent in one frame: one report, before LateUpdate, for the active
    // child only.
    canvas->GetRectTransform().SetSizeDelta({-10.0f, 0.0f});
    canvas->GetRectTransform().SetSizeDelta({-20.0f, 0.0f});
    driver.Step(1);
    // A second frame without a change shows that the report is not repeated.
    driver.Step(1);
    const std::vector<std::string> expected = {"Panel.Update", "Panel.Dimensions", "Panel.LateUpdate",
                                               "Panel.Update", "Panel.LateUpdate"};
    EXPECT_EQ(engine_test::Calls(), expected);

    // A change made in LateUpdate is reported after it, in the same frame.
    struct Shrinker : engine_test::Recorder {
        std::unique_ptr<engine::Component> Clone() const override
        {
            return std::make_unique<Shrinker>(*this);
        }
        void LateUpdate() override
        {
            // The parent is Panel, so the report goes to Panel's Recorder. This override records
            // nothing, which is why "Shrinker.LateUpdate" is not expected below.
            GetGameObject().GetParent()->GetRectTransform().SetSizeDelta({-30.0f, 0.0f});
        }
    };
    GameObject::Create("Shrinker", panel)->AddComponent<Shrinker>();
    engine_test::Calls().clear();
    driver.Step(1);
    EXPECT_EQ(engine_test::Calls(),
              (std::vector<std::string>{"Shrinker.Start", "Panel.Update", "Shrinker.Update",
                                        "Panel.LateUpdate", "Panel.Dimensions"}));

    // The inactive object's change is reported once it is active again.
    engine_test::Calls().clear();
    // The canvas was narrowed while Hidden was inactive, so its size has changed since its last
    // frame.
    hidden->SetActive(true);
    driver.Step(1);
    const std::vector<std::string>& calls = engine_test::Calls();
    // Only the presence of the report is checked, because the log also holds the other calls of
    // the activation and the frame.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Hidden.Dimensions"), calls.end());
}

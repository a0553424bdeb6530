/*
 * Checks how pointer input travels from a screen point to the handler components. Probe components
 * write what they receive into one shared list, and the tests compare that list, or the name of
 * the object a raycast hits, with the expected result. Some tests send press, move and release
 * straight to the EventSystem, while others go through the fixture's driver.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/input/EventSystem.h"
#include "engine/input/IBeginDragHandler.h"
#include "engine/input/IDragHandler.h"
#include "engine/input/IEndDragHandler.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/input/IPointerDownHandler.h"
#include "engine/input/IPointerUpHandler.h"
#include "engine/input/IScrollHandler.h"
#include "engine/services/LogCapture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"

using engine::EventSystem;
using engine::GameObject;
using engine::PointerEventData;
using engine::Vector2;
using Strings = std::vector<std::string>;

namespace {

// Both probe types write here, so the list also shows the order between events of different
// objects, such as "up:Item" before "end:List".
Strings calls;

// Records the press, release and click events it receives as "<event>:<object>".
class PressProbe : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IPointerClickHandler {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<PressProbe>(*this); }
    void OnPointerDown(PointerEventData&) override { Record("down"); }
    void OnPointerUp(PointerEventData&) override { Record("up"); }
    void OnPointerClick(PointerEventData&) override
    {
        Record("click");
        // The event is recorded before the throw, so "click:Bad" appears in the list even though
        // the handler fails.
        if (throwOnClick) {
            throw std::runtime_error("click failed");
        }
    }
    void Record(const std::string& event) { calls.push_back(event + ":" + GetGameObject().GetName()); }

    bool throwOnClick = false;
};

// Records drag and scroll events.
class DragProbe : public engine::Component,
                  public engine::IBeginDragHandler,
                  public engine::IDragHandler,
                  public engine::IEndDragHandler,
                  public engine::IScrollHandler {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<DragProbe>(*this); }
    void OnBeginDrag(PointerEventData&) override { Record("begin"); }
    void OnDrag(PointerEventData& data) override
    {
        // Only y is recorded, cut to a whole number: a drag to (50, 140) becomes "drag140:List".
        Record("drag" + std::to_string(static_cast<int>(data.position.y)));
    }
    void OnEndDrag(PointerEventData&) override { Record("end"); }
    void OnScroll(PointerEventData& data) override
    {
        Record("scroll" + std::to_string(static_cast<int>(data.scrollDelta.y)));
    }
    void Record(const std::string& event) { calls.push_back(event + ":" + GetGameObject().GetName()); }
};

class EventSystemTest : public engine_test::WidgetFixture {
protected:
    // GoogleTest builds a new fixture object for each test, so no test sees the events of the one
    // before it.
    EventSystemTest() { calls.clear(); }

    // The Image is what makes the box a raycast target; a plain Box is not hit. The object is
    // returned so that callers can add probes to it.
    static GameObject* Picture(const std::string& name, float x, float y, float w, float h,
                               GameObject* parent = nullptr)
    {
        GameObject* object = Box(name, x, y, w, h, parent);
        object->AddComponent<engine::Image>();
        return object;
    }

    // A miss becomes "-", so hits and misses can stand in the same table of expected strings.
    static std::string HitName(Vector2 point)
    {
        GameObject* hit = EventSystem::Instance().Raycast(point);
        return hit == nullptr ? "-" : hit->GetName();
    }
};

}  // namespace

TEST_F(EventSystemTest, HitTestFindsTheTopmostTargetInDrawingOrder)
{
    GameObject* back = Picture("Back", 0, 0, 200, 200);
    GameObject* front = Picture("Front", 50, 50, 100, 100, back);
    // Positions are relative to the parent, so this covers (60, 60) to (80, 80) on the screen. The
    // point (65, 65) lies inside it and must fall through to Front.
    Picture("NoRay", 10, 10, 20, 20, front)->GetComponent<engine::Image>()->SetRaycastTarget(false);
    // Covers 120 to 180 on both axes and overlaps Front, which ends at 150; (130, 130) lies in
    // both.
    Picture("Later", 120, 120, 60, 60, back);
    Picture("Hidden", 0, 0, 50, 50, back)->SetActive(false);
    GameObject* group = Box("Group", 150, 0, 50, 50, back);
    group->AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false);
    // Fills the group, from (150, 0) to (200, 50), so (160, 10) would hit it if the group let
    // raycasts through.
    Picture("Blocked", 0, 0, 50, 50, group);
    GameObject* mask = Box("Mask", 0, 150, 30, 30, back);
    mask->AddComponent<engine::Mask>();
    // Wide reaches x = 100 but its mask ends at x = 30. At y = 160 the point x = 10 therefore hits
    // it, while x = 60 reaches Back.
    Picture("Wide", 0, 0, 100, 30, mask);
    // It lies outside Back's 200 by 200 square, so hitting it shows that the search covers more
    // than the first root. The point (250, 250) is in neither root.
    Picture("Overlay", 300, 300, 10, 10);  // a later root over nothing else

    struct Case {
        Vector2 point;
        const char* hit;
    };
    const std::vector<Case> cases{
        {{10, 10}, "Back"},     // the inactive child is skipped
        {{65, 65}, "Front"},    // a child over its parent; the non-target grandchild is skipped
        {{130, 130}, "Later"},  // a later sibling over an earlier one
        {{160, 10}, "Back"},    // under a canvas group that takes no input
        {{10, 160}, "Wide"},    // inside the mask
        {{60, 160}, "Back"},    // the masked child outside its mask
        {{305, 305}, "Overlay"}, {{250, 250}, "-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitName(c.point), c.hit) << c.point.x << "," << c.point.y;
    }
}

TEST_F(EventSystemTest, AClickIsAPressAndReleaseWithoutADrag)
{
    GameObject* list = Picture("List", 0, 0, 100, 300);
    list->AddComponent<DragProbe>();
    // Item covers y from 100 to 150 inside List, so the press at (50, 120) lands on it. Item takes
    // the press events and List, its parent, the drag events, so one gesture can reach both.
    Picture("Item", 0, 100, 100, 50, list)->AddComponent<PressProbe>();

    struct Case {
        const char* name;
        std::vector<Vector2> moves;  // after the press at (50, 120), then the release at the last point
        Strings expected;
    };
    // A move of 9 units, to y = 129, still gives a click, while 20 units, to y = 140, begins a
    // drag. The 5-unit move to y = 125 leaves no event, and the move that crosses the threshold
    // gives both "begin" and the first "drag". Once a drag has begun there is no click, even if
    // the pointer returns to the press point, and the release reaches Item before List hears of
    // the end.
    const std::vector<Case> cases{
        {"still", {}, {"down:Item", "up:Item", "click:Item"}},
        {"under the threshold", {{50, 129}}, {"down:Item", "up:Item", "click:Item"}},
        {"a drag",
         {{50, 125}, {50, 140}, {50, 145}},
         {"down:Item", "begin:List", "drag140:List", "drag145:List", "up:Item", "end:List"}},
        {"a drag back to the start",
         {{50, 140}, {50, 120}},
         {"down:Item", "begin:List", "drag140:List", "drag120:List", "up:Item", "end:List"}},
        {"released elsewhere", {{50, 20}}, {"down:Item", "begin:List", "drag20:List", "up:Item", "end:List"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        EventSystem& events = EventSystem::Instance();
        events.PointerDown({50, 120});
        // Without moves the release falls on the press point, as in the "still" case.
        Vector2 last{50, 120};
        for (Vector2 move : c.moves) {
            events.PointerMove(move);
            last = move;
        }
        events.PointerUp(last);
        EXPECT_EQ(calls, c.expected) << c.name;
    }
}

TEST_F(EventSystemTest, PointerUpReachesAnObjectDeactivatedDuringThePressButNoClick)
{
    GameObject* item = Picture("Item", 0, 0, 50, 50);
    item->AddComponent<PressProbe>();
    EventSystem& events = EventSystem::Instance();
    events.PointerDown({10, 10});
    // The release goes to the object that took the press, even if it is inactive by then; only the
    // click is withheld.
    item->SetActive(false);
    events.PointerUp({10, 10});
    EXPECT_EQ(calls, (Strings{"down:Item", "up:Item"}));
    // Destroyed during the press: nothing more.
    calls.clear();
    item->SetActive(true);
    events.PointerDown({10, 10});
    // Destroy only requests the destruction and no frame runs before the release, so the request
    // alone must be enough to keep the events away.
    GameObject::Destroy(item);
    events.PointerUp({10, 10});
    EXPECT_EQ(calls, Strings{"down:Item"});
}

TEST_F(EventSystemTest, ReleaseOverAnotherHandlerIsNoClick)
{
    // The pointer moves 100 units from A to B. With the threshold above that, the missing click
    // comes from the change of object and not from a drag.
    EventSystem::Instance().SetDragThreshold(1000);
    Picture("A", 0, 0, 50, 50)->AddComponent<PressProbe>();
    Picture("B", 100, 0, 50, 50)->AddComponent<PressProbe>();
    driver.Press(Vector2{10, 10});
    driver.Release(Vector2{110, 10});
    EXPECT_EQ(calls, (Strings{"down:A", "up:A"}));
}

TEST_F(EventSystemTest, EventsGoToTheNearestHandlerAtOrAboveTheHit)
{
    // Row has handlers but no graphic, so it gets events only through its children. Label has no
    // handler and passes everything up to Row; Icon handles presses itself, so Row hears nothing
    // of the second click.
    GameObject* row = Box("Row", 0, 0, 200, 50);
    row->AddComponent<PressProbe>();
    row->AddComponent<DragProbe>();
    GameObject* label = Picture("Label", 0, 0, 100, 50, row);
    Picture("Icon", 150, 0, 50, 50, row)->AddComponent<PressProbe>();
    driver.Click(Vector2{10, 10});
    driver.Click(Vector2{160, 10});
    driver.Scroll(Vector2{10, 10}, {0, 3});
    EXPECT_EQ(calls, (Strings{"down:Row", "up:Row", "click:Row", "down:Icon", "up:Icon", "click:Icon",
                              "scroll3:Row"}));
    calls.clear();
    // x = 120 lies between Label, which ends at 100, and Icon, which starts at 150.
    driver.Click(Vector2{120, 10});  // the row itself has no graphic: nothing is hit
    EXPECT_TRUE(calls.empty());
    (void)label;
}

TEST_F(EventSystemTest, AThrowingHandlerIsReportedAndInputGoesOn)
{
    engine::LogCapture log;
    Picture("Bad", 0, 0, 50, 50)->AddComponent<PressProbe>()->throwOnClick = true;
    Picture("Good", 100, 0, 50, 50)->AddComponent<PressProbe>();
    driver.Click(Vector2{10, 10});
    driver.Click(Vector2{110, 10});
    // The exception does not leave the click call; its message is found in the error log, and the
    // next click is delivered as usual.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "click failed"));
    EXPECT_EQ(calls, (Strings{"down:Bad", "up:Bad", "click:Bad", "down:Good", "up:Good", "click:Good"}));
}

TEST_F(EventSystemTest, DriverFindsObjectsByPathAndHolds)
{
    GameObject* panel = Box("Panel", 0, 0, 400, 400);
    Picture("Target", 200, 200, 40, 40, panel)->AddComponent<PressProbe>();
    // The point is the centre of the rectangle: 200 + 40 / 2 = 220 on each axis.
    EXPECT_EQ(driver.PointOf("Panel/Target"), (Vector2{220, 220}));
    const int before = driver.FrameCount();
    driver.Hold("Panel/Target", 3);
    // Holding for three frames advances the frame count by exactly three, and the release at the
    // end still counts as a click.
    EXPECT_EQ(driver.FrameCount(), before + 3);
    EXPECT_EQ(calls, (Strings{"down:Target", "up:Target", "click:Target"}));
    EXPECT_THROW(driver.Click("Panel/Missing"), std::out_of_range);
}

/*
 * Checks how a scrolling list shares a few controls among many items, and how item changes,
 * scrolling, selection and resizing reach those controls. Item changes wait for the frame's layout
 * pass, so tests call driver.Step() before they read rectangles computed from them, while
 * scrolling hands out controls without a new pass. The lists run top to bottom unless a test sets
 * a direction: the last item lies at y 0, and a normalized position of 0 shows the end of the
 * list, 1 its top. Controls are the content's children; the template they are copied from hangs
 * under the viewport and is not counted with them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ListFixture.h"
#include "engine/scene/Time.h"
#include "uikit/ScrollItemsViewport.h"

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using uikit_test::Cell;
using uikit_test::Direction;
using uikit_test::Equal;
using uikit_test::ListProbe;
using uikit_test::ListShape;
using uikit_test::Sized;

namespace {

class ScrollItemsViewTest : public uikit_test::ListTest {
protected:
    // A 300 x 100 viewport over items 10 high: 10 fit, 11 may overlap it.
    ListProbe& Equal100()
    {
        // Nothing is laid out yet when this returns; the caller steps the driver first if it needs
        // rectangles or controls.
        ListProbe& list = BuildSized(ListShape{});
        list.SetItems(Equal(100));
        return list;
    }

    // The items whose control sits where the item is, checked for every item that has one.
    static void ExpectControlsOnTheirItems(ListProbe& list)
    {
        for (int i = 0; i < list.ItemCount(); ++i) {
            if (RectTransform* control = list.GetItemControl(i)) {
                EXPECT_TRUE(control->GetGameObject().ActiveSelf()) << i;
                // Exact equality suits lists whose extents and gaps are whole numbers. A control
                // the list leaves unmoved because it is close enough would be off by a tiny
                // fraction and fail here.
                EXPECT_EQ(control->GetAnchoredPosition(), list.GetItemBound(i).Position()) << i;
                EXPECT_EQ(control->GetSizeDelta(), list.GetItemBound(i).Size()) << i;
            }
        }
    }

    // The indices of the items that overlap the visible area at the scroll view's position.
    std::set<int> OverlappingItems(const ListProbe& list) const
    {
        // The part of the content that does not fit the viewport, 0 for a short list. With 1000 of
        // content it is 900, and position 0.5 shows y from 450 to 550. The 100 is the default
        // viewport's height, so this helper fits vertical lists of that shape.
        const float hidden = std::max(0.0f, list.ViewHeight() - 100.0f);
        const Rect area(0, hidden * scroll->GetNormalizedPosition().y, 300, 100);
        std::set<int> visible;
        for (int i = 0; i < list.ItemCount(); ++i) {
            if (list.GetItemBound(i).Overlaps(area)) {
                visible.insert(i);
            }
        }
        return visible;
    }
};

}  // namespace

TEST_F(ScrollItemsViewTest, ControlsOnlyForTheItemsInViewAfterTheLayoutPass)
{
    ListProbe& list = Equal100();
    EXPECT_EQ(ActiveControls(), 0) << "before the frame's layout pass";
    driver.Step();
    // SetItems and the frame together cost a single pass, and the scrolling below must not add
    // another.
    EXPECT_EQ(list.passes, 1);
    EXPECT_EQ(ActiveControls(), 10) << "at the end: items 90..99 fill the viewport exactly";
    for (int i = 90; i < 100; ++i) {
        EXPECT_NE(list.GetItemControl(i), nullptr) << i;
    }
    // Anywhere in between at most 11 items overlap: never more controls than that.
    for (const float p : {0.5f, 0.123f, 1.0f, 0.9999f, 0.37f, 0.0001f, 0.0f, 0.61f}) {
        SCOPED_TRACE(p);
        // At 0.123 the area starts at 110.7 and ends at 210.7, so it cuts the items at y 110 and y
        // 210. Those are items 88 and 78, and with the nine between them they make the full 11.
        scroll->SetNormalizedPosition({0, p});
        driver.Step();
        EXPECT_LE(ActiveControls(), 11);
        // Inactive children count here as well, so the jumps have to reuse controls instead of
        // leaving old ones hidden.
        EXPECT_LE(content->GetChildCount(), 11);
        const std::set<int> visible = OverlappingItems(list);
        for (const int i : visible) {
            // Stops the test on a missing control, which the next line would dereference.
            ASSERT_NE(list.GetItemControl(i), nullptr) << i;
            EXPECT_EQ(list.GetItemControl(i)->GetGameObject().GetName(), std::to_string(i));
        }
        ExpectControlsOnTheirItems(list);
    }
    EXPECT_EQ(list.passes, 1) << "scrolling redraws without a layout pass";
}

// Items of many heights arriving and leaving anywhere in the list while the reader is at its top,
// middle or end: the items in view have their controls, and every control sits on its item.
TEST_F(ScrollItemsViewTest, ControlsFollowTheirItemsWhileTheListChangesAnywhere)
{
    for (const Direction direction : {Direction::TopToBottom, Direction::BottomToTop}) {
        for (const float p : {0.0f, 0.4f, 1.0f}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(direction)) + " at " + std::to_string(p));
            engine::SceneDriver fresh;
            ListProbe& list = BuildSized(ListShape{}, [direction](ListProbe& view) {
                view.direction = direction;
                view.spacing = 1;
            });
            for (int i = 0; i < 300; ++i) {
                // As 7 and 15 share no factor, the heights take every value from 3 to 17 before
                // they repeat.
                list.AddItem(Sized(static_cast<float>(3 + i * 7 % 15)));
            }
            driver.Step();
            scroll->SetNormalizedPosition({0, p});
            driver.Step();
            for (int round = 0; round < 3; ++round) {
                // Each round changes the end, the middle and the front of the list, so the indices
                // of the items in view shift whichever part is shown.
                list.AddItem(Sized(12));
                list.AddItem(Sized(40));
                list.InsertItem(150, Sized(9));
                list.DeleteItem(10 + round);
                // The pass, then the scroll view's move to the content's new size.
                driver.Step(2);
                for (const int i : OverlappingItems(list)) {
                    ASSERT_NE(list.GetItemControl(i), nullptr) << i;
                    // A control's name is its item's index, so a control that stays with its item
                    // must still be renamed when items before it come or go.
                    EXPECT_EQ(list.GetItemControl(i)->GetGameObject().GetName(), std::to_string(i));
                }
                ExpectControlsOnTheirItems(list);
            }
        }
    }
}

TEST_F(ScrollItemsViewTest, AThousandItemsGetControlsOnlyWhereTheViewportIs)
{
    ListProbe& list = BuildSized(ListShape{});
    for (int i = 0; i < 1000; ++i) {
        list.AddItem(Sized(10));
    }
    driver.Step();
    EXPECT_EQ(ActiveControls(), 10);
    // A thousand separate additions mark the same layout as due and are settled by one pass.
    EXPECT_EQ(list.passes, 1);
    EXPECT_FLOAT_EQ(list.ViewHeight(), 10000);
}

TEST_F(ScrollItemsViewTest, ChangesAndAScrollRequestInOneFrameCostOneLayoutPass)
{
    ListProbe& list = Equal100();
    driver.Step();
    scroll->SetNormalizedPosition({0, 1});  // the player reads the top
    driver.Step();
    // Taken after the scroll to the top, so the difference below belongs to the additions and the
    // scroll request.
    const int passes = list.passes;
    list.AddItem(Sized(10));
    list.AddItem(Sized(10));
    list.AddItem(Sized(10));
    list.SetScrollPosition({0, 0});
    EXPECT_EQ(list.GetScrollPosition(), Vector2(0, 0)) << "the pending request, before the frame ends";
    // One frame is enough only if the layout comes before the scroll: the request has to be
    // applied to the content's new height of 103 x 10 = 1030.
    driver.Step();
    EXPECT_EQ(list.passes, passes + 1);
    EXPECT_FLOAT_EQ(list.ViewHeight(), 1030);
    EXPECT_NEAR(scroll->GetNormalizedPosition().y, 0.0f, 1e-6);
    ASSERT_NE(list.GetItemControl(102), nullptr) << "the newest item is in view";
    EXPECT_FLOAT_EQ(list.GetItemBound(102).y, 0);
    // Item 92 starts at y 100, exactly on the upper edge of the visible area, and touching an edge
    // does not count as being in view.
    EXPECT_EQ(list.GetItemControl(92), nullptr) << "the viewport holds items 93..102";
    ExpectControlsOnTheirItems(list);
}

TEST_F(ScrollItemsViewTest, ARequestWaitsForAScrollView)
{
    ListProbe& list = BuildSized(ListShape{.scroll = false});
    list.SetItems(Equal(30));
    list.SetScrollPosition({0, 0.5f});
    // Two frames go by, and the request must survive both because there is no scroll view to apply
    // it to.
    driver.Step(2);
    EXPECT_EQ(list.GetScrollPosition(), Vector2(0, 0.5f));
}

TEST_F(ScrollItemsViewTest, ItemsTouchingTheVisibleAreaAreNotVisible)
{
    ListProbe& list = Equal100();
    // The pass has to come first, as ShowItems compares the area with the rectangles it computes.
    driver.Step();
    // Area from y 500 to 600: items 40..49 lie inside, 39 and 50 only touch its edges.
    list.ShowItems(Rect(0, 500, 300, 100));
    for (int i = 40; i < 50; ++i) {
        EXPECT_NE(list.GetItemControl(i), nullptr) << i;
    }
    EXPECT_EQ(list.GetItemControl(39), nullptr);
    EXPECT_EQ(list.GetItemControl(50), nullptr);
    // The controls that served items 90..99 at the end of the list must not stay active beside the
    // ones now shown.
    EXPECT_EQ(ActiveControls(), 10);
}

TEST_F(ScrollItemsViewTest, ControlsAreRecycledInTheirOrderOfPreference)
{
    // Without a viewport the runs are given by hand; three sample rows are the free controls.
    ListProbe& list = BuildSized(ListShape{.sampleRows = 3, .mask = false});
    // No frame is stepped in this test: without a viewport a frame would give every item a control
    // and spoil the order being checked.
    list.SetItems(Equal(10));
    // The rows are noted before the first run, while the content's children are still the samples
    // in the order they were made.
    RectTransform* row0 = &content->GetChild(0)->GetRectTransform();
    RectTransform* row1 = &content->GetChild(1)->GetRectTransform();
    RectTransform* row2 = &content->GetChild(2)->GetRectTransform();
    // Free controls first, the content's last inactive child first.
    list.ShowItems(1, 2);
    // The second argument of ShowItems is a count, so this run is items 1 and 2. They take the
    // free rows from the back: row2, then row1.
    EXPECT_EQ(list.GetItemControl(1), row2);
    EXPECT_EQ(list.GetItemControl(2), row1);
    list.ShowItems(5, 1);
    EXPECT_EQ(list.GetItemControl(5), row0);
    // No free control left: the first item after the run that has one gives it up, searching
    // to the end of the list and on from index 0.
    list.ShowItems(6, 1);
    EXPECT_EQ(list.GetItemControl(6), row2) << "7, 8, 9, 0 have none; 1 has";
    EXPECT_EQ(list.GetItemControl(1), nullptr);
    // The search starts behind the run, at item 1, which has just lost row2 to item 6, so item 2
    // gives up row1.
    list.ShowItems(0, 1);
    EXPECT_EQ(list.GetItemControl(0), row1) << "1 has none any more; 2 has";
    list.ShowItems(9, 1);
    EXPECT_EQ(list.GetItemControl(9), row1) << "from past the end: index 0 first";
    EXPECT_EQ(list.GetItemControl(0), nullptr);
    EXPECT_EQ(content->GetChildCount(), 3) << "taking makes no new control";
    // A deleted item's control is free again; made active by hand it is a stray.
    list.DeleteItem(9);
    EXPECT_FALSE(row1->GetGameObject().ActiveSelf());
    row1->GetGameObject().SetActive(true);
    list.CollectFreeItemControl();
    EXPECT_FALSE(row1->GetGameObject().ActiveSelf());
    // These two rows still serve items 5 and 6, and collecting strays must leave the controls of
    // items alone.
    EXPECT_TRUE(row0->GetGameObject().ActiveSelf());
    EXPECT_TRUE(row2->GetGameObject().ActiveSelf());
}

TEST_F(ScrollItemsViewTest, ANewControlOnlyWhenNothingCanBeTaken)
{
    ListProbe& list = BuildSized(ListShape{.sampleRows = 2, .mask = false});
    list.SetItems(Equal(5));
    list.ShowItems(0, 3);
    // Items 0 and 1 use up the free rows. Items 3 and 4 have nothing to give, and the run does not
    // take from itself, so item 2 needs a copy.
    EXPECT_EQ(content->GetChildCount(), 3) << "two sample rows, then one copy of the template";
    EXPECT_EQ(list.GetItemControl(2)->GetGameObject().GetName(), "2");
    // Item 2 keeps its control. The search for 3 and 4 runs off the end of the list and on from
    // index 0, where items 0 and 1 lie outside the new run.
    list.ShowItems(2, 3);
    EXPECT_EQ(content->GetChildCount(), 3) << "items 3 and 4 take the controls of 0 and 1";
    EXPECT_EQ(list.GetItemControl(0), nullptr);
    EXPECT_EQ(list.GetItemControl(1), nullptr);
    // Without a viewport a frame gives every item a control.
    driver.Step();
    EXPECT_EQ(ActiveControls(), 5);
}

TEST_F(ScrollItemsViewTest, AControlCloseEnoughIsNotMoved)
{
    ListProbe& list = BuildSized(ListShape{.mask = false});
    list.SetItems(Equal(1));
    driver.Step();
    RectTransform* control = list.GetItemControl(0);
    // The single item sits at (0, 0), where a float can still hold an offset of 0.000005. Added to
    // a coordinate in the hundreds, it would be rounded away.
    const Vector2 bound = list.GetItemBound(0).Position();
    struct Case {
        Vector2 offset;
        bool moved;
    };
    for (const Case& c :
         {Case{{0.000005f, 0}, false}, Case{{0, 0.000009f}, false}, Case{{0.00002f, 0}, true}}) {
        // Each case displaces the control afresh, so it does not depend on whether the case before
        // moved it back.
        control->SetAnchoredPosition(bound + c.offset);
        list.SetBoundItemControl(0);
        EXPECT_EQ(control->GetAnchoredPosition() == bound, c.moved) << c.offset.x << "," << c.offset.y;
    }
}

TEST_F(ScrollItemsViewTest, InitialisationHidesTheSamplesAndKeepsATemplateOutOfSight)
{
    // No frame is stepped: all that follows is done while Build switches the content on.
    ListProbe& list = Build<ListProbe>(ListShape{.sampleRows = 3});
    EXPECT_EQ(content->GetChildCount(), 3);
    for (GameObject* child : content->GetChildren()) {
        EXPECT_FALSE(child->ActiveSelf());
        EXPECT_EQ(child->GetRectTransform().GetPivot(), Vector2(0, 0));
    }
    RectTransform* itemTemplate = list.GetItemTemplate();
    ASSERT_NE(itemTemplate, nullptr);
    // Under the viewport the template is not among the content's children, so it is neither taken
    // as a free control nor counted as one.
    EXPECT_EQ(itemTemplate->GetGameObject().GetParent(), &viewportRect->GetGameObject());
    EXPECT_EQ(itemTemplate->GetGameObject().GetName(), "ContentTemplate");
    EXPECT_TRUE(itemTemplate->GetGameObject().ActiveInHierarchy());
    // Far outside the 300 x 100 viewport, so the template stays active without being seen.
    EXPECT_EQ(itemTemplate->GetLocalPosition().XY(), Vector2(5000, 5000));
    EXPECT_NE(itemTemplate->GetGameObject().GetComponent<Cell>(), nullptr);
    // Build puts just an Image and a Mask on the viewport; this part is added by the list.
    EXPECT_NE(viewportRect->GetGameObject().GetComponent<UIKit::ScrollItemsViewport>(), nullptr);
    EXPECT_FALSE(scroll->IsHorizontal()) << "a vertical list scrolls vertically only";
    EXPECT_TRUE(scroll->IsVertical());
}

TEST_F(ScrollItemsViewTest, TheDirectionAnchorsTheContentAndLimitsScrolling)
{
    struct Case {
        Direction direction;
        Vector2 anchorMin, anchorMax, pivot;
        bool horizontal, vertical;
    };
    // The content is stretched across the direction and fixed to the edge where the last item
    // lies: the bottom for top to bottom, the right for left to right. At anchored position (0, 0)
    // the end of the list is therefore in view.
    const std::vector<Case> cases{
        {Direction::TopToBottom, {0, 0}, {1, 0}, {0, 0}, false, true},
        {Direction::BottomToTop, {0, 1}, {1, 1}, {0, 1}, false, true},
        {Direction::LeftToRight, {1, 0}, {1, 1}, {1, 1}, true, false},
        {Direction::RightToLeft, {0, 0}, {0, 1}, {0, 1}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        engine::SceneDriver fresh;
        Build<ListProbe>(ListShape{}, [&c](ListProbe& view) { view.direction = c.direction; });
        const RectTransform& rect = content->GetRectTransform();
        EXPECT_EQ(rect.GetAnchorMin(), c.anchorMin);
        EXPECT_EQ(rect.GetAnchorMax(), c.anchorMax);
        EXPECT_EQ(rect.GetPivot(), c.pivot);
        EXPECT_EQ(rect.GetAnchoredPosition(), Vector2(0, 0));
        EXPECT_EQ(scroll->IsHorizontal(), c.horizontal);
        EXPECT_EQ(scroll->IsVertical(), c.vertical);
    }
    // An axis that is off stays off; autoResetPivot off leaves the content as it was.
    engine::SceneDriver fresh;
    Build<ListProbe>(ListShape{}, [this](ListProbe& view) {
        view.autoResetPivot = false;
        view.GetRectTransform().SetAnchoredPosition({3, 4});
        // The fixture's scroll is already set here, because Build creates the scroll view before
        // it calls this function.
        scroll->SetVertical(false);
    });
    EXPECT_EQ(content->GetRectTransform().GetAnchoredPosition(), Vector2(3, 4));
    // This is the anchor Box gave the content; a reset for this direction would have made it (1,
    // 0).
    EXPECT_EQ(content->GetRectTransform().GetAnchorMax(), Vector2(0, 0));
    EXPECT_FALSE(scroll->IsVertical());
    // Keeping the content's anchors does not stop the direction from switching off the axis it
    // does not use.
    EXPECT_FALSE(scroll->IsHorizontal());
}

TEST_F(ScrollItemsViewTest, SetItemsKeepsControlsInPlaceAndRebindsThem)
{
    ListProbe& list = Equal100();
    driver.Step();
    const int made = content->GetChildCount();
    RectTransform* lastControl = list.GetItemControl(99);
    const int bindsBefore = lastControl->GetGameObject().GetComponent<Cell>()->binds;
    // Equal makes new data objects, so the controls in view must be bound again although the
    // extents are the same.
    list.SetItems(Equal(100));
    driver.Step();
    EXPECT_EQ(content->GetChildCount(), made);
    EXPECT_EQ(list.GetItemControl(99), lastControl);
    // Exactly one more binding: neither skipped nor done once by SetItems and again by the pass.
    EXPECT_EQ(lastControl->GetGameObject().GetComponent<Cell>()->binds, bindsBefore + 1);
    EXPECT_EQ(lastControl->GetGameObject().GetComponent<Cell>()->ItemSource(), list.GetItemSource(99));

    // A shorter list deletes the rest; an empty one deletes everything.
    list.SetItems(Equal(95));
    driver.Step();
    EXPECT_EQ(list.ItemCount(), 95);
    EXPECT_EQ(ActiveControls(), 10);
    list.SetItems(std::span<const UIKit::ItemData>());
    EXPECT_EQ(list.ItemCount(), 0);
    // Deleting the items frees their controls at once, without waiting for a frame.
    EXPECT_EQ(ActiveControls(), 0);
    driver.Step();
    EXPECT_EQ(ActiveControls(), 0);
    EXPECT_FLOAT_EQ(list.ViewHeight(), 0);
}

TEST_F(ScrollItemsViewTest, ReversedAndInsertedItems)
{
    ListProbe& list = BuildSized(ListShape{});
    const std::vector<UIKit::ItemData> items{Sized(10), Sized(20), Sized(30)};
    list.SetItemsReverse(items);
    EXPECT_EQ(list.GetItemSource(0), items[2]);
    EXPECT_EQ(list.GetItemSource(2), items[0]);
    // The flag reverses the added items only; the three already in the list stay where they are.
    list.AddItems(items, true);
    EXPECT_EQ(list.GetItemSource(3), items[2]);
    EXPECT_EQ(list.GetItemSource(5), items[0]);
    driver.Step();
    // The six items are 120 high, and the last lies at the bottom, so it is in view and has a
    // control.
    RectTransform* control = list.GetItemControl(5);
    ASSERT_NE(control, nullptr);
    const UIKit::ItemData inserted = Sized(5);
    list.InsertItem(0, inserted);
    EXPECT_EQ(list.GetItemControl(6), control) << "controls stay with their items";
    EXPECT_EQ(list.GetItemIndex(inserted), 0);
    // The list now holds 7 items, so 8 lies beyond even the position behind the last one. Reading
    // outside the list, as below, gives an empty item or null instead of throwing.
    EXPECT_THROW(list.InsertItem(8, inserted), std::out_of_range);
    EXPECT_EQ(list.GetItemSource(7), UIKit::ItemData());
    EXPECT_EQ(list.GetItemControl(-1), nullptr);
}

TEST_F(ScrollItemsViewTest, DeletingByDataTakesTheLaterOccurrence)
{
    ListProbe& list = BuildSized(ListShape{});
    const UIKit::ItemData twice = Sized(10);
    list.AddItems(std::vector<UIKit::ItemData>{twice, Sized(10), twice, Sized(10)});
    driver.Step();
    RectTransform* control = list.GetItemControl(2);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(list.DeleteItem(twice));
    EXPECT_EQ(list.ItemCount(), 3);
    EXPECT_EQ(list.GetItemSource(0), twice);
    // The former item 3 has moved up to index 2, while the first occurrence stays at index 0.
    EXPECT_NE(list.GetItemSource(2), twice);
    EXPECT_FALSE(control->GetGameObject().ActiveSelf());
    EXPECT_TRUE(list.IsItemsLayoutDirty());
    driver.Step();
    // Items match by the object they hold, not by its number: this new 10 equals none of the 10s
    // in the list. A failed delete must not make a layout due either.
    EXPECT_FALSE(list.DeleteItem(Sized(10)));
    EXPECT_EQ(list.ItemCount(), 3);
    EXPECT_FALSE(list.IsItemsLayoutDirty());
}

TEST_F(ScrollItemsViewTest, SelectionMovesTheSelectedLook)
{
    ListProbe& list = Equal100();
    std::vector<int> reported;
    list.OnSelectIndexChanged = [&reported](int index) { reported.push_back(index); };
    driver.Step();
    // Both items lie in the ten at the end of the list. The references stay good while nothing
    // scrolls, since scrolling may hand a control to another item.
    Cell& first = *list.GetItemControl(95)->GetGameObject().GetComponent<Cell>();
    Cell& second = *list.GetItemControl(97)->GetGameObject().GetComponent<Cell>();
    list.SetSelectedIndex(95);
    EXPECT_TRUE(first.selected);
    list.SetSelectedIndex(97);
    EXPECT_FALSE(first.selected);
    EXPECT_TRUE(second.selected);
    EXPECT_EQ(list.SelectedItem(), list.GetItemSource(97));
    const int calls = second.selectCalls;
    list.SetSelectedIndex(97);
    EXPECT_EQ(second.selectCalls, calls + 2) << "the same index again: off, then on";
    list.SetSelectedIndex(-1);
    EXPECT_FALSE(second.selected);
    // Choosing 97 again and clearing with -1 are both reported; the callback does not filter out
    // repeats.
    EXPECT_EQ(reported, (std::vector<int>{95, 97, 97, -1}));
    EXPECT_EQ(list.SelectedItem(), UIKit::ItemData());
    // Controls bound later show the look when their index is the selection.
    list.SetSelectedIndex(5);
    // Item 5 had no control when it was selected. The scroll binds one at once, without a frame,
    // and that binding has to apply the selected look.
    scroll->SetNormalizedPosition({0, 1});
    ASSERT_NE(list.GetItemControl(5), nullptr);
    EXPECT_TRUE(list.GetItemControl(5)->GetGameObject().GetComponent<Cell>()->selected);
}

TEST_F(ScrollItemsViewTest, AResizedViewportLaysTheItemsOutAgain)
{
    ListProbe& list = Equal100();
    driver.Step();
    const int passes = list.passes;
    viewportRect->SetSizeDelta({200, 150});
    // Two frames let the new size reach the list and be laid out, and together they may cost just
    // one pass.
    driver.Step(2);
    EXPECT_EQ(list.passes, passes + 1);
    EXPECT_FLOAT_EQ(list.GetItemBound(99).width, 200);
    EXPECT_FLOAT_EQ(list.FitWidth(), 200);
    // 150 / 10 = 15, which are items 85..99, as the list is still at its end.
    EXPECT_EQ(ActiveControls(), 15) << "the taller viewport shows 15 items";
    ExpectControlsOnTheirItems(list);
}

TEST_F(ScrollItemsViewTest, TheBindingCallbackFollowsTheItemPart)
{
    ListProbe& list = BuildSized(ListShape{});
    std::vector<std::string> bound;
    list.itemBinding = [&bound](RectTransform& control, int index, const UIKit::ItemData& item) {
        const Cell* cell = control.GetGameObject().GetComponent<Cell>();
        // The suffix appears only if the item's own part already holds this data and index when
        // the callback runs, which proves the order of the two.
        bound.push_back(std::to_string(index) +
                        (cell->ItemSource() == item && cell->ItemIndex() == index ? " bound" : ""));
    };
    list.SetItems(Equal(3));
    driver.Step();
    // The three items fit the viewport, so each is bound once, in index order.
    EXPECT_EQ(bound, (std::vector<std::string>{"0 bound", "1 bound", "2 bound"}));
}

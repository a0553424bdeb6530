/*
 * Checks how a list places items of differing extents along its direction, how it measures them,
 * and how little work a later pass repeats. The tests build a list on a default 300 x 100
 * viewport, change its items or settings, run a frame, and read back rectangles, content size,
 * dirty flags or the number of measurements. Item extents travel as floats inside the item data,
 * and a size function given to the list reads them. Without such a function the list falls back to
 * its template.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ListFixture.h"

using engine::Rect;
using engine::Vector2;
using uikit_test::Direction;
using uikit_test::ExpectRect;
using uikit_test::ListProbe;
using uikit_test::ListShape;
using uikit_test::Sized;

namespace {

class CustomListViewTest : public uikit_test::ListTest {
protected:
    // The list's rectangles and size are those of a new list of the same settings and items.
    void ExpectLikeAFreshLayout(const ListProbe& list)
    {
        // The new list gets the same item data. Its size function returns the float each item
        // carries, so the list under test must measure its items that way too and use the default
        // viewport.
        std::vector<UIKit::ItemData> items;
        for (int i = 0; i < list.ItemCount(); ++i) {
            items.push_back(list.GetItemSource(i));
        }
        // Build points the fixture's scroll, content and viewportRect at this new list, so a
        // caller has to go on through its own reference to the old one.
        ListProbe& fresh = BuildSized(ListShape{}, [&list](ListProbe& view) {
            view.direction = list.direction;
            view.spacing = list.spacing;
            view.padding = list.padding;
        });
        fresh.SetItems(items);
        driver.Step();
        EXPECT_EQ(list.ViewSize(), fresh.ViewSize());
        for (int i = 0; i < list.ItemCount(); ++i) {
            ExpectRect(list.GetItemBound(i), fresh.GetItemBound(i), "item " + std::to_string(i));
        }
    }
};

struct ListCase {
    std::string name;
    Direction direction;
    std::vector<float> extents;
    float spacing;
    std::vector<Rect> bounds;  // by item index
    Vector2 size;
};

}  // namespace

// A 300 x 100 viewport, margins left 10, right 10, top 5, bottom 5.
TEST_F(CustomListViewTest, PlacesItemsAlongTheDirection)
{
    // Top to bottom, the content is 5 + 20 + 4 + 30 + 4 + 40 + 5 = 108 high. The first item starts
    // at 108 - 5 - 20 = 83, the next at 83 - 4 - 30 = 49, the last at the bottom margin, 5. Right
    // to left works the same way from a width of 118: 88, 54, 10. Across the direction an item
    // fills the viewport between the margins. An empty list is just its two margins long, with no
    // gap taken off.
    const std::vector<ListCase> cases{
        {"top to bottom",
         Direction::TopToBottom,
         {20, 30, 40},
         4,
         {{10, 83, 280, 20}, {10, 49, 280, 30}, {10, 5, 280, 40}},
         {300, 108}},
        {"bottom to top",
         Direction::BottomToTop,
         {20, 30, 40},
         4,
         {{10, 5, 280, 20}, {10, 29, 280, 30}, {10, 63, 280, 40}},
         {300, 108}},
        {"left to right",
         Direction::LeftToRight,
         {20, 30, 40},
         4,
         {{10, 5, 20, 90}, {34, 5, 30, 90}, {68, 5, 40, 90}},
         {118, 100}},
        {"right to left",
         Direction::RightToLeft,
         {20, 30, 40},
         4,
         {{88, 5, 20, 90}, {54, 5, 30, 90}, {10, 5, 40, 90}},
         {118, 100}},
        {"touching items, no gap after the last",
         Direction::TopToBottom,
         {20, 30},
         0,
         {{10, 35, 280, 20}, {10, 5, 280, 30}},
         {300, 60}},
        {"empty vertical list", Direction::TopToBottom, {}, 4, {}, {300, 10}},
        {"empty horizontal list", Direction::LeftToRight, {}, 4, {}, {20, 100}},
        {"unknown direction: nothing placed, content sized to the viewport",
         static_cast<Direction>(7),
         {20, 30},
         4,
         {{0, 0, 0, 0}, {0, 0, 0, 0}},
         {300, 100}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneDriver fresh;
        ListProbe& list = BuildSized(ListShape{}, [&c](ListProbe& view) {
            view.direction = c.direction;
            view.padding = {10, 10, 5, 5};
            view.spacing = c.spacing;
        });
        for (const float extent : c.extents) {
            list.AddItem(Sized(extent));
        }
        // Needed for the empty cases, where the loop above adds nothing that would call for a
        // layout.
        list.RefreshItemsLayout();
        driver.Step();
        ASSERT_EQ(list.ItemCount(), static_cast<int>(c.bounds.size()));
        for (size_t i = 0; i < c.bounds.size(); ++i) {
            ExpectRect(list.GetItemBound(static_cast<int>(i)), c.bounds[i], "item " + std::to_string(i));
        }
        EXPECT_FLOAT_EQ(list.ViewWidth(), c.size.x);
        EXPECT_FLOAT_EQ(list.ViewHeight(), c.size.y);
        // The computed size must also reach the content's own rectangle, since that is the object
        // the scroll view was given to move.
        EXPECT_FLOAT_EQ(content->GetRectTransform().GetSize().x, c.size.x);
        EXPECT_FLOAT_EQ(content->GetRectTransform().GetSize().y, c.size.y);
    }
}

TEST_F(CustomListViewTest, ItemsMeasureAsTheTemplateOrZeroWithoutOne)
{
    struct Case {
        std::string name;
        int sampleRows;
        Direction direction;
        Rect firstBound;
        Vector2 size;
    };
    // The lists here have no size function, so the 10 stored in each item plays no part: the
    // horizontal case measures 3 x 300 = 900 from the template's width. In the vertical case the
    // first of three rows starts at 30 - 10 = 20.
    const std::vector<Case> cases{
        // The template is a copy of the 300 x 10 sample row: 10 high, 300 wide.
        {"vertical list, template height", 1, Direction::TopToBottom, {0, 20, 300, 10}, {300, 30}},
        {"horizontal list, template width", 1, Direction::LeftToRight, {0, 0, 300, 100}, {900, 100}},
        // Without template every item is 0 long: all share one place between the margins.
        {"no template", 0, Direction::TopToBottom, {0, 3, 300, 0}, {300, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneDriver fresh;
        ListProbe& list = Build<ListProbe>(ListShape{.sampleRows = c.sampleRows}, [&c](ListProbe& view) {
            view.direction = c.direction;
            // With zero-length items the margins are all that is left: the content is 2 + 3 = 5
            // high and the items lie on the bottom margin, at 3.
            if (c.sampleRows == 0) {
                view.padding = {0, 0, 2, 3};
            }
        });
        list.SetItems(uikit_test::Equal(3));
        driver.Step();
        ExpectRect(list.GetItemBound(0), c.firstBound, "first item");
        if (c.sampleRows == 0) {
            ExpectRect(list.GetItemBound(2), c.firstBound, "last item");
        }
        EXPECT_FLOAT_EQ(list.ViewWidth(), c.size.x);
        EXPECT_FLOAT_EQ(list.ViewHeight(), c.size.y);
    }
}

TEST_F(CustomListViewTest, APassOverUnchangedItemsRaisesNoDirtyFlag)
{
    ListProbe& list = BuildSized(ListShape{}, [](ListProbe& view) { view.spacing = 2; });
    list.AddItems(std::vector<UIKit::ItemData>{Sized(20), Sized(30), Sized(40)});
    driver.Step();
    for (const std::uint8_t dirty : list.itemsDirty) {
        EXPECT_FALSE(dirty);
    }
    // Called directly rather than through a frame, so a flag raised by the pass is still up when
    // it is read.
    list.RefreshItemsBound();
    for (const std::uint8_t dirty : list.itemsDirty) {
        EXPECT_FALSE(dirty);
    }
    // The first item grows: it is the only one flagged, the items below it keep their places.
    list.SetItemsSizeFitter([](UIKit::CustomListView&, const UIKit::ItemData& item) {
        return *item.As<float>() == 20.0f ? 25.0f : *item.As<float>();
    });
    // The content grows from 20 + 2 + 30 + 2 + 40 = 94 to 99. The first item moves from 94 - 20 to
    // 99 - 25, which is 74 both times, so its height alone differs. The others stay at 42 and 0,
    // because y counts from the bottom.
    list.RefreshItemsBound();
    EXPECT_EQ(list.itemsDirty, (std::vector<std::uint8_t>{1, 0, 0}));
}

// A pass lays out only the items from the first changed one on, so an item appended at the end
// is the only one measured, and ends where a list laid out from scratch ends; a change of the
// list's margins or gap, or a layout made due by hand, lays every item out again.
TEST_F(CustomListViewTest, APassLaysOutOnlyFromTheFirstChangedItem)
{
    struct Change {
        std::string name;
        std::function<void(ListProbe&)> apply;
        // Expected calls of the size function in the pass that follows the change.
        int measured;
    };
    // From 100 items: the counts follow the list's length after each change.
    const std::vector<Change> changes{
        {"append", [](ListProbe& list) { list.AddItem(Sized(13)); }, 1},
        {"insert at 60", [](ListProbe& list) { list.InsertItem(60, Sized(7)); }, 42},
        {"delete at 90", [](ListProbe& list) { list.DeleteItem(90); }, 11},
        {"delete the last", [](ListProbe& list) { list.DeleteItem(list.ItemCount() - 1); }, 0},
        {"three appends",
         [](ListProbe& list) {
             list.AddItems(std::vector<UIKit::ItemData>{Sized(1), Sized(25), Sized(4)});
         },
         3},
        {"a new gap, then an append",
         [](ListProbe& list) {
             list.spacing = 3;
             list.AddItem(Sized(8));
         },
         104},
        {"new margins, then an append",
         [](ListProbe& list) {
             list.padding = {1, 2, 6, 9};
             list.AddItem(Sized(9));
         },
         105},
        {"by hand", [](ListProbe& list) { list.RefreshItemsLayout(); }, 105},
    };
    for (const Direction direction :
         {Direction::TopToBottom, Direction::BottomToTop, Direction::LeftToRight, Direction::RightToLeft}) {
        SCOPED_TRACE(static_cast<int>(direction));
        engine::SceneDriver fresh;
        int measured = 0;
        ListProbe& list = Build<ListProbe>(ListShape{}, [direction, &measured](ListProbe& view) {
            view.direction = direction;
            view.spacing = 2;
            // Build is used instead of BuildSized so that the size function can count its calls.
            // It reads the float without a null check, as every item here carries one.
            view.SetItemsSizeFitter([&measured](UIKit::CustomListView&, const UIKit::ItemData& item) {
                ++measured;
                return *item.As<float>();
            });
        });
        std::vector<UIKit::ItemData> items;
        for (int i = 0; i < 100; ++i) {
            // Extents run from 10 to 19 and repeat, so an item placed with its neighbour's extent
            // shows up in the comparison.
            items.push_back(Sized(static_cast<float>(10 + i % 10)));
        }
        list.SetItems(items);
        driver.Step();
        for (const Change& change : changes) {
            SCOPED_TRACE(change.name);
            // Drops the calls made by the first layout or by the change before, so the count
            // covers a single change.
            measured = 0;
            change.apply(list);
            driver.Step();
            EXPECT_EQ(measured, change.measured);
            // Runs after the count is checked, because it steps the driver again. The list it
            // builds has a size function of its own that does not touch the counter.
            ExpectLikeAFreshLayout(list);
        }
    }
}

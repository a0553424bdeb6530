/*
 * Checks where a grid puts its cells and how large its content becomes, through one table of
 * cases. Each case builds a new grid in its own viewport, fills it with equal items, runs one
 * frame, and compares the cells' rectangles and the content's size with the expected values.
 * Coordinates start at the content's bottom-left corner and y grows upwards, so the first line of
 * a top-to-bottom grid has the largest y.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ListFixture.h"

using engine::Rect;
using engine::Vector2;
using uikit_test::Direction;
using uikit_test::ExpectRect;
using uikit_test::GridProbe;
using uikit_test::ListShape;

namespace {

class CustomGridViewTest : public uikit_test::ListTest {};

}  // namespace

TEST_F(CustomGridViewTest, PlacesItemsInLinesOfEqualCells)
{
    struct Case {
        std::string name;
        Vector2 viewport;
        Direction direction;
        Vector2 spacing;
        int groupNum;
        // The line's extent along the direction. The cell's other side is an equal share of the
        // viewport: 200 wide, less two gaps of 10, split in three gives 60.
        float groupSize;
        UIKit::ScrollItemsView::Padding padding;
        int items;
        std::vector<Rect> bounds;  // by item index
        Vector2 size;
    };
    const float third = 200.0f / 3.0f;
    // Margins are given as left, right, top, bottom. In the margins case a cell is (200 - 10 - 20
    // - 10) / 2 = 80 wide, and two lines of 30 with 3 + 4 of margin make 67. An empty grid keeps
    // its margins and counts no gap, hence 7 high or 30 wide.
    const std::vector<Case> cases{
        {"rows from the bottom",
         {200, 100},
         Direction::BottomToTop,
         {10, 5},
         3,
         50,
         {},
         7,
         {{0, 0, 60, 50},
          {70, 0, 60, 50},
          {140, 0, 60, 50},
          {0, 55, 60, 50},
          {70, 55, 60, 50},
          {140, 55, 60, 50},
          {0, 110, 60, 50}},
         {200, 160}},
        {"columns from the left, cells from the top",
         {300, 100},
         Direction::LeftToRight,
         {0, 0},
         2,
         80,
         {},
         3,
         {{0, 50, 80, 50}, {0, 0, 80, 50}, {80, 50, 80, 50}},
         {160, 100}},
        {"rows from the top: the part-filled last row is lowest, filled from the left",
         {200, 100},
         Direction::TopToBottom,
         {0, 0},
         3,
         50,
         {},
         4,
         {{0, 50, third, 50}, {third, 50, third, 50}, {2 * third, 50, third, 50}, {0, 0, third, 50}},
         {200, 100}},
        {"columns from the right: the part-filled last column is leftmost, filled from the top",
         {300, 90},
         Direction::RightToLeft,
         {0, 0},
         3,
         40,
         {},
         4,
         {{40, 60, 40, 30}, {40, 30, 40, 30}, {40, 0, 40, 30}, {0, 60, 40, 30}},
         {80, 90}},
        {"one cell per line: a list of fixed extent with the vertical gap",
         {300, 100},
         Direction::TopToBottom,
         {7, 5},
         1,
         20,
         {},
         3,
         {{0, 50, 300, 20}, {0, 25, 300, 20}, {0, 0, 300, 20}},
         {300, 70}},
        {"margins",
         {200, 100},
         Direction::BottomToTop,
         {10, 0},
         2,
         30,
         {10, 20, 3, 4},
         3,
         {{10, 4, 80, 30}, {100, 4, 80, 30}, {10, 34, 80, 30}},
         {200, 67}},
        {"empty vertical grid",
         {200, 100},
         Direction::TopToBottom,
         {10, 5},
         3,
         50,
         {10, 20, 3, 4},
         0,
         {},
         {200, 7}},
        {"empty horizontal grid",
         {200, 100},
         Direction::LeftToRight,
         {10, 5},
         3,
         50,
         {10, 20, 3, 4},
         0,
         {},
         {30, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneDriver fresh;
        GridProbe& grid = Build<GridProbe>(ListShape{.viewport = c.viewport}, [&c](GridProbe& view) {
            view.direction = c.direction;
            view.spacing = c.spacing;
            view.groupNum = c.groupNum;
            view.groupSize = c.groupSize;
            view.padding = c.padding;
        });
        // The layout is also requested by hand, so the empty cases do not depend on an item change
        // to get their size.
        grid.SetItems(uikit_test::Equal(c.items));
        grid.RefreshItemsLayout();
        driver.Step();
        // A wrong count ends the test here, before the loop reads rectangles by index.
        ASSERT_EQ(grid.ItemCount(), static_cast<int>(c.bounds.size()));
        for (size_t i = 0; i < c.bounds.size(); ++i) {
            ExpectRect(grid.GetItemBound(static_cast<int>(i)), c.bounds[i], "item " + std::to_string(i));
        }
        EXPECT_FLOAT_EQ(grid.ViewWidth(), c.size.x);
        EXPECT_FLOAT_EQ(grid.ViewHeight(), c.size.y);
    }
}

/*
 * Lays out list items in lines of equal cells: rows for a vertical list, columns for a horizontal
 * one. Register fills the spacing, the cells per line and the line thickness from the layout
 * settings; RefreshItemsBound divides the viewport among a line's cells, stores a rectangle for
 * each item and returns the content size.
 */
#include "uikit/CustomGridView.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/LayoutSettings.h"

using engine::Rect;
using engine::Vector2;

namespace UIKit {

std::unique_ptr<engine::Component> CustomGridView::Clone() const
{
    return std::make_unique<CustomGridView>(*this);
}

void CustomGridView::Register(engine::ComponentRegistry& registry)
{
    registry.Register<CustomGridView>(
        "CustomGridView", [](CustomGridView& view, const engine::LayoutSettings& settings) {
            ScrollItemsView::ReadSettings(view, settings);
            settings.Read("spacing", view.spacing);
            if (settings.Read("groupNum", view.groupNum) && view.groupNum < 1) {
                throw settings.Error("groupNum", "a line needs at least one cell");
            }
            settings.Read("groupSize", view.groupSize);
        });
}

Vector2 CustomGridView::RefreshItemsBound()
{
    const Vector2 view = GetViewportSize();
    if (!IsDirectionVertical() && !IsDirectionHorizontal()) {
        return view;
    }
    // Rows for vertical lists, columns for horizontal ones: "along" runs with the list, "across"
    // through a line's cells.
    const bool rows = IsDirectionVertical();
    const auto left = static_cast<float>(padding.left);
    const auto right = static_cast<float>(padding.right);
    const auto top = static_cast<float>(padding.top);
    const auto bottom = static_cast<float>(padding.bottom);
    const int g = std::max(groupNum, 1);
    const int n = ItemCount();
    // Rounds up so that a part-filled line counts: 7 items at 3 a line give (7 + 2) / 3 = 3 lines,
    // and no items give none.
    const int lines = (n + g - 1) / g;
    const float gapAcross = rows ? spacing.x : spacing.y;
    const float gapAlong = rows ? spacing.y : spacing.x;
    const float span = rows ? view.x - left - right : view.y - top - bottom;
    const float gaps = g >= 2 && gapAcross != 0.0f ? gapAcross * static_cast<float>(g - 1) : 0.0f;
    // For a row in a view 320 wide, with 10 of padding on both sides, 3 cells and a gap of 6, this
    // is (300 - 12) / 3 = 96.
    const float cell = (span - gaps) / static_cast<float>(g);
    // Cells run from the left in a row and from the top in a column.
    const float firstCell = rows ? left : view.y - top - cell;
    const float cellStep = rows ? cell + gapAcross : -(cell + gapAcross);
    const bool lastLineFirst = direction == Direction::TopToBottom || direction == Direction::RightToLeft;
    float along = rows ? bottom : left;
    for (int visited = 0; visited < lines; ++visited) {
        const int line = lastLineFirst ? lines - 1 - visited : visited;
        if (visited > 0 && gapAlong != 0.0f) {
            along += gapAlong;
        }
        float across = firstCell;
        for (int i = line * g; i < std::min(n, (line + 1) * g); ++i) {
            StoreItemBound(
                i, rows ? Rect(across, along, cell, groupSize) : Rect(along, across, groupSize, cell));
            across += cellStep;
        }
        along += groupSize;
    }
    // Across the lines the content is as large as the viewport; with no items, the other side is
    // only the padding.
    return rows ? Vector2{view.x, along + top} : Vector2{along + right, view.y};
}

}  // namespace UIKit

#pragma once

#include <memory>

#include "uikit/ScrollItemsView.h"

namespace engine {
class ComponentRegistry;
}

namespace UIKit {

// A list view that places items in lines of `groupNum` equal cells: rows for the vertical
// directions (cells share the row's width, a row is `groupSize` high), columns for the
// horizontal ones (cells share the column's height, a column is `groupSize` wide). Item j of
// line l is item l * groupNum + j; a partly filled last line fills from the left (rows) or the
// top (columns).
// Layout type name "CustomGridView": the ScrollItemsView settings and "spacing" ([x, y], the
// gaps between cells across and along), "groupNum" (cells per line, at least 1, default 2) and
// "groupSize" (a line's extent across the list, default 50).
class CustomGridView : public ScrollItemsView {
public:
    CustomGridView() = default;
    // A copy has the settings (the layout state belongs to the original).
    CustomGridView(const CustomGridView& other) = default;
    std::unique_ptr<engine::Component> Clone() const override;
    // Registers the type name "CustomGridView" with its settings.
    static void Register(engine::ComponentRegistry& registry);

    // x: the horizontal gap between neighbouring cells, y: the vertical gap.
    engine::Vector2 spacing{};
    // Cells in one line (at least 1).
    int groupNum = 2;
    // A row's height (vertical directions) or a column's width (horizontal ones).
    float groupSize = 50.0f;

protected:
    engine::Vector2 RefreshItemsBound() override;
    bool ItemsFollowListOrder() const override
    {
        return groupSize >= 0.0f && (IsDirectionVertical() ? spacing.y : spacing.x) >= 0.0f;
    }
};

}  // namespace UIKit

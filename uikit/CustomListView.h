#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Rect.h"
#include "uikit/ScrollItemsView.h"

namespace engine {
class ComponentRegistry;
}

namespace UIKit {

// A list view whose items follow one another in a single column (vertical directions) or row
// (horizontal ones), each as long as its own extent: the size function's result when one is
// installed, otherwise the item template's height (width for horizontal lists), 0 without a
// template. Subclasses measure items themselves by overriding GetItemSpace.
//   TopToBottom: the last item lowest, the first highest; BottomToTop: the first lowest;
//   LeftToRight: the first leftmost; RightToLeft: the last leftmost.
// The rectangles are kept as running offsets from the side where the first item lies (the top
// for TopToBottom, the right for RightToLeft), so that a pass lays out only the items from the
// first changed one on: an item appended at the end moves no stored rectangle, and asking for
// a rectangle converts it to content coordinates. A change of the viewport, margins, gap,
// direction or template lays every item out again.
// Layout type name "CustomListView": the ScrollItemsView settings and "spacing" (the gap
// between neighbouring items, default 0).
class CustomListView : public ScrollItemsView {
public:
    // The extent of an item along the list: (view, item) -> layout units.
    using SizeFitter = std::function<float(CustomListView&, const ItemData&)>;

    CustomListView() = default;
    // A copy has the settings; items, controls and callbacks belong to the original.
    CustomListView(const CustomListView& other);
    std::unique_ptr<engine::Component> Clone() const override;
    // Registers the type name "CustomListView" with its settings.
    static void Register(engine::ComponentRegistry& registry);
    // Reads the ScrollItemsView settings and "spacing" (used by subclasses' readers too).
    static void ReadSettings(CustomListView& view, const engine::LayoutSettings& settings);

    // Installs the size function (none removes it); the next pass measures every item again.
    void SetItemsSizeFitter(SizeFitter sizeFitter)
    {
        itemSizeFitter = std::move(sizeFitter);
        InvalidateItemsBound(0);
    }
    // An item's extent along the list.
    virtual float GetItemSpace(const ItemData& itemSource);

    // The gap between consecutive items.
    float spacing = 0.0f;

protected:
    engine::Vector2 RefreshItemsBound() override;
    bool ItemsFollowListOrder() const override { return spacing >= 0.0f && !negativeExtent; }
    // The extent of the item at `index` in this pass: GetItemSpace of its data, unless a
    // subclass remembers it by position.
    virtual float GetItemSpaceAt(int index);

private:
    // What a pass depends on besides the items: any change lays every item out again.
    struct LayoutInputs {
        engine::Vector2 view;
        Padding padding;
        float spacing = 0.0f;
        Direction direction = Direction::TopToBottom;
        engine::Vector2 templateSize;
        bool operator==(const LayoutInputs&) const = default;
    };

    LayoutInputs CurrentInputs() const;

    SizeFitter itemSizeFitter;
    std::optional<LayoutInputs> lastInputs;
    // Whether some item measured less than 0 since the last full pass.
    bool negativeExtent = false;
    // The extents a pass measured before storing the rectangles.
    std::vector<float> extents;
};

}  // namespace UIKit

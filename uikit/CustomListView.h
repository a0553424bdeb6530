#pragma once

#include <functional>
#include <memory>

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

    // Installs the size function (none removes it).
    void SetItemsSizeFitter(SizeFitter sizeFitter) { itemSizeFitter = std::move(sizeFitter); }
    // An item's extent along the list.
    virtual float GetItemSpace(const ItemData& itemSource);

    // The gap between consecutive items.
    float spacing = 0.0f;

protected:
    engine::Vector2 RefreshItemsBound() override;
    // The extent of the item at `index` in this pass: GetItemSpace of its data, unless a
    // subclass remembers it by position.
    virtual float GetItemSpaceAt(int index);

private:
    SizeFitter itemSizeFitter;
};

}  // namespace UIKit

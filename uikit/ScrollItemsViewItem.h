#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "uikit/ItemData.h"

namespace engine {
class ComponentRegistry;
}

namespace UIKit {

// The part of an item control that receives its item: a list view binds an item to the control
// by calling BindingData, which records the item and its index, then calls OnItemSourceChanged
// and ShowSelect. Row types derive from it to show their item; on its own it only records.
// Layout type name "ScrollItemsViewItem", no settings.
class ScrollItemsViewItem : public engine::Component {
public:
    ScrollItemsViewItem() = default;
    // A copy is bound to nothing yet.
    ScrollItemsViewItem(const ScrollItemsViewItem& other);
    std::unique_ptr<engine::Component> Clone() const override;
    // Registers the type name "ScrollItemsViewItem".
    static void Register(engine::ComponentRegistry& registry);

    // Records the index and item, calls OnItemSourceChanged, then ShowSelect(isSelected).
    void BindingData(int itemIndex, ItemData itemSource, bool isSelected);
    // Shows or hides the selected look (ShowSelect).
    void OnSelectedChanged(bool isSelected);

    // The item last bound (empty before the first binding).
    const ItemData& ItemSource() const { return itemSource; }
    // The index the item was bound with (-1 before the first binding).
    int ItemIndex() const { return itemIndex; }

    // Called after a new item was bound; does nothing here.
    virtual void OnItemSourceChanged() {}
    // Shows or hides the selected look; does nothing here.
    virtual void ShowSelect(bool isSelected);

private:
    ItemData itemSource;
    int itemIndex = -1;
};

}  // namespace UIKit

#include "uikit/ScrollItemsViewItem.h"

#include <utility>

#include "engine/scene/ComponentRegistry.h"

namespace UIKit {

// A copy has no item yet: items are bound to each control by its view.
ScrollItemsViewItem::ScrollItemsViewItem(const ScrollItemsViewItem& other) : engine::Component(other) {}

std::unique_ptr<engine::Component> ScrollItemsViewItem::Clone() const
{
    return std::make_unique<ScrollItemsViewItem>(*this);
}

void ScrollItemsViewItem::Register(engine::ComponentRegistry& registry)
{
    registry.Register<ScrollItemsViewItem>("ScrollItemsViewItem");
}

void ScrollItemsViewItem::BindingData(int index, ItemData item, bool isSelected)
{
    itemIndex = index;
    itemSource = std::move(item);
    OnItemSourceChanged();
    ShowSelect(isSelected);
}

void ScrollItemsViewItem::OnSelectedChanged(bool isSelected)
{
    ShowSelect(isSelected);
}

void ScrollItemsViewItem::ShowSelect(bool /*isSelected*/) {}

}  // namespace UIKit

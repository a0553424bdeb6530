#include "uikit/CustomListView.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/scene/RectTransform.h"

using engine::Rect;
using engine::Vector2;

namespace UIKit {

// The size function is run-time code: a copy has none.
CustomListView::CustomListView(const CustomListView& other) : ScrollItemsView(other), spacing(other.spacing)
{
}

std::unique_ptr<engine::Component> CustomListView::Clone() const
{
    return std::make_unique<CustomListView>(*this);
}

void CustomListView::Register(engine::ComponentRegistry& registry)
{
    registry.Register<CustomListView>("CustomListView", ReadSettings);
}

void CustomListView::ReadSettings(CustomListView& view, const engine::LayoutSettings& settings)
{
    ScrollItemsView::ReadSettings(view, settings);
    settings.Read("spacing", view.spacing);
}

float CustomListView::GetItemSpace(const ItemData& itemSource)
{
    if (itemSizeFitter) {
        return itemSizeFitter(*this, itemSource);
    }
    const engine::RectTransform* itemTemplate = GetItemTemplate();
    if (itemTemplate == nullptr) {
        return 0.0f;
    }
    const Vector2 size = itemTemplate->GetSize();
    return IsDirectionHorizontal() ? size.x : size.y;
}

float CustomListView::GetItemSpaceAt(int index)
{
    return GetItemSpace(itemsSource[static_cast<size_t>(index)]);
}

Vector2 CustomListView::RefreshItemsBound()
{
    const Vector2 view = GetViewportSize();
    const auto left = static_cast<float>(padding.left);
    const auto right = static_cast<float>(padding.right);
    const auto top = static_cast<float>(padding.top);
    const auto bottom = static_cast<float>(padding.bottom);
    const int n = ItemCount();
    // Items are visited from the one placed at the running coordinate's start.
    bool fromLast = false;
    switch (direction) {
        case Direction::TopToBottom:
        case Direction::RightToLeft:
            fromLast = true;
            break;
        case Direction::BottomToTop:
        case Direction::LeftToRight:
            break;
        default:
            return view;
    }
    const bool vertical = IsDirectionVertical();
    float running = vertical ? bottom : left;
    for (int visited = 0; visited < n; ++visited) {
        const int i = fromLast ? n - 1 - visited : visited;
        const float extent = GetItemSpaceAt(i);
        StoreItemBound(i, vertical ? Rect(left, running, view.x - left - right, extent)
                                   : Rect(running, bottom, extent, view.y - top - bottom));
        running += extent;
        if (visited + 1 < n && spacing != 0.0f) {
            running += spacing;
        }
    }
    return vertical ? Vector2{view.x, running + top} : Vector2{running + right, view.y};
}

}  // namespace UIKit

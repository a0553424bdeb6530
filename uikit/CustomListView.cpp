#include "uikit/CustomListView.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/scene/RectTransform.h"

using engine::Rect;
using engine::Vector2;

namespace UIKit {

namespace {

// The room for this many extents is kept from one pass to the next.
constexpr size_t kKeptExtents = 1024;

}  // namespace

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
    return GetItemSpace(itemsSource->At(index));
}

CustomListView::LayoutInputs CustomListView::CurrentInputs() const
{
    const engine::RectTransform* itemTemplate = GetItemTemplate();
    return {GetViewportSize(), padding, spacing, direction,
            itemTemplate == nullptr ? Vector2{} : itemTemplate->GetSize()};
}

Vector2 CustomListView::RefreshItemsBound()
{
    const LayoutInputs inputs = CurrentInputs();
    const Vector2 view = inputs.view;
    if (!IsDirectionVertical() && !IsDirectionHorizontal()) {
        return view;
    }
    const bool vertical = IsDirectionVertical();
    const int axis = vertical ? 1 : 0;
    // The running offset starts on the side of the first item: the top (TopToBottom), the right
    // (RightToLeft), else the bottom or the left as in content coordinates.
    const bool fromFarEdge = direction == Direction::TopToBottom || direction == Direction::RightToLeft;
    const auto left = static_cast<float>(padding.left);
    const auto right = static_cast<float>(padding.right);
    const auto top = static_cast<float>(padding.top);
    const auto bottom = static_cast<float>(padding.bottom);
    const float start = vertical ? (fromFarEdge ? top : bottom) : (fromFarEdge ? right : left);
    const float closing = vertical ? (fromFarEdge ? bottom : top) : (fromFarEdge ? left : right);
    const int n = ItemCount();
    const int from = lastInputs == inputs ? std::clamp(ItemsBoundStaleFrom(), 0, n) : 0;
    lastInputs = inputs;

    // Items before `from` keep their stored rectangles; the rest follow the one before them.
    float running = start;
    if (from > 0) {
        const Rect& previous = itemsBound[static_cast<size_t>(from - 1)];
        running = vertical ? previous.y + previous.height : previous.x + previous.width;
        if (spacing != 0.0f) {
            running += spacing;
        }
    }
    if (from == 0) {
        negativeExtent = false;
    }
    extents.clear();
    for (int i = from; i < n; ++i) {
        const float extent = GetItemSpaceAt(i);
        negativeExtent = negativeExtent || extent < 0.0f;
        extents.push_back(extent);
    }
    // Moves `offset` past item i and the gap after it.
    const auto passItem = [this, from, n](int i, float& offset) {
        offset += extents[static_cast<size_t>(i - from)];
        if (i + 1 < n && spacing != 0.0f) {
            offset += spacing;
        }
    };
    const float first = running;
    for (int i = from; i < n; ++i) {
        passItem(i, running);
    }
    if (n > 0 && from == n) {
        const Rect& last = itemsBound[static_cast<size_t>(n - 1)];
        running = vertical ? last.y + last.height : last.x + last.width;
    }
    const float span = running + closing;
    const BoundsFrame frame = fromFarEdge ? BoundsFrame{axis, span} : BoundsFrame{};
    running = first;
    for (int i = from; i < n; ++i) {
        const float extent = extents[static_cast<size_t>(i - from)];
        StoreItemBound(i,
                       vertical ? Rect(left, running, view.x - left - right, extent)
                                : Rect(running, bottom, extent, view.y - top - bottom),
                       frame);
        passItem(i, running);
    }
    // The room of a long pass is given back (passes after it lay out a few items).
    if (extents.capacity() > kKeptExtents) {
        std::vector<float>().swap(extents);
    }
    // Measured from the far edge, the items kept in place moved with the content's length.
    if (fromFarEdge && from > 0 && GetBoundsFrame().span != span) {
        MarkControlsDirty(from);
    }
    SetBoundsFrame(frame);
    ItemsBoundLaidOut();
    return vertical ? Vector2{view.x, span} : Vector2{span, view.y};
}

}  // namespace UIKit

/*
 * Shows a long list with only as many controls as the visible area needs. Beside the item store it
 * keeps a rectangle, a dirty flag and a control pointer for each item, all in step by index. Edits
 * only change this data and set bItemsLayoutDirty; LateUpdate then runs LayoutPass, where the
 * subclass's RefreshItemsBound computes the rectangles and RefreshView hands controls to the items
 * that overlap the visible area. Scrolling goes straight to RefreshView and reuses the rectangles.
 * Awake has to run first, since it finds the content, viewport and scroll view that the rest works
 * with.
 */
#include "uikit/ScrollItemsView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "uikit/ItemHandleStore.h"
#include "uikit/ScrollItemsViewItem.h"
#include "uikit/ScrollItemsViewport.h"

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

namespace UIKit {

namespace {

// A control closer than this (squared, the square of 0.00001) to its rectangle is not moved.
constexpr float kSqrPlacementTolerance = 9.99999944e-11f;
// The template sits this far from the viewport's origin, out of sight.
constexpr float kTemplateOffset = 5000.0f;
// The visible area counts as at the list's end within this many layout units.
constexpr float kEndTolerance = 1.0f;

// A name's position is cast to Direction by ReadDirection, so the order here must follow the
// enum's values.
constexpr std::array<std::string_view, 4> kDirectionNames{"TopToBottom", "BottomToTop", "LeftToRight",
                                                          "RightToLeft"};

// Content anchors and pivot per direction: anchor min, anchor max, pivot.
struct ContentAnchoring {
    Vector2 anchorMin;
    Vector2 anchorMax;
    Vector2 pivot;
};
constexpr std::array<ContentAnchoring, 4> kContentAnchoring{{
    {{0, 0}, {1, 0}, {0, 0}},  // TopToBottom: bottom edge, full width
    {{0, 1}, {1, 1}, {0, 1}},  // BottomToTop: top edge, full width
    {{1, 0}, {1, 1}, {1, 1}},  // LeftToRight: right edge, full height
    {{0, 0}, {0, 1}, {0, 1}},  // RightToLeft: left edge, full height
}};

// A direction given as a number is cast unchecked, so this guards the places that index a table by
// direction or need one of the four.
bool IsKnown(ScrollItemsView::Direction direction)
{
    const int value = static_cast<int>(direction);
    return value >= 0 && value < static_cast<int>(kDirectionNames.size());
}

// NaN becomes 0, because std::clamp would hand it through and spoil the position computed from it.
float Clamp01(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

// Whether two rectangles share an area (touching edges do not overlap); inline for the scans.
inline bool Overlap(const Rect& a, const Rect& b)
{
    return b.XMax() > a.XMin() && a.XMax() > b.XMin() && b.YMax() > a.YMin() && a.YMax() > b.YMin();
}

// A rectangle without a positive width and height never counts as inside, even when its edges lie
// within the outer one.
bool WhollyInside(const Rect& inner, const Rect& outer)
{
    return inner.width > 0.0f && inner.height > 0.0f && inner.XMin() >= outer.XMin() &&
           inner.XMax() <= outer.XMax() && inner.YMin() >= outer.YMin() && inner.YMax() <= outer.YMax();
}

// With both anchors and the pivot at the origin, a control's anchored position is its lower left
// corner and its size delta is its size, which lets SetBoundItemControl write a rectangle's
// position and size directly.
void AnchorAtOrigin(RectTransform& rect)
{
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
}

// Accepts a name or a number. The key must be present, as at() throws without it; ReadSettings
// asks Has first. A number is not checked against the known directions.
ScrollItemsView::Direction ReadDirection(const engine::LayoutSettings& settings)
{
    const nlohmann::json& value = settings.Json().at("direction");
    if (value.is_string()) {
        const auto found =
            std::find(kDirectionNames.begin(), kDirectionNames.end(), value.get<std::string>());
        if (found == kDirectionNames.end()) {
            throw settings.Error("direction", "unknown direction '" + value.get<std::string>() + "'");
        }
        return static_cast<ScrollItemsView::Direction>(found - kDirectionNames.begin());
    }
    int number = 0;
    settings.Read("direction", number);
    return static_cast<ScrollItemsView::Direction>(number);
}

}  // namespace

ScrollItemsView::ScrollItemsView() : itemsSource(std::make_unique<ItemHandleStore>()) {}

// Only settings are copied. The new view starts with an empty store of its own, and the members
// not named here take their defaults, so no control or listener is shared with the original.
ScrollItemsView::ScrollItemsView(const ScrollItemsView& other)
    : engine::Component(other),
      itemTemplate(other.itemTemplate),
      padding(other.padding),
      direction(other.direction),
      autoResetPivot(other.autoResetPivot),
      keepReadingPosition(other.keepReadingPosition),
      itemsSource(std::make_unique<ItemHandleStore>())
{
}

ScrollItemsView::~ScrollItemsView() = default;

// --- engine hooks

void ScrollItemsView::Awake()
{
    mContentRect = &GetRectTransform();
    if (itemTemplate == nullptr) {
        // Copied before InitOriginalItemControls re-anchors the children and turns them off, so
        // the template keeps the anchors the first child was laid out with.
        itemTemplate = TryGetDefaultTemplate();
    }
    InitDirection();
    GameObject* parent = GetGameObject().GetParent();
    // Only a direct parent with a Mask becomes the viewport. Without one, viewport stays null and
    // RefreshView shows the whole list instead of a visible part.
    if (parent != nullptr && parent->GetComponent<engine::Mask>() != nullptr) {
        viewport = &parent->GetRectTransform();
        if (parent->GetComponent<ScrollItemsViewport>() == nullptr) {
            parent->AddComponent<ScrollItemsViewport>();
        }
    }
    scrollView = parent == nullptr ? nullptr : parent->GetComponentInParent<engine::ScrollRect>(true);
    if (scrollView != nullptr) {
        scrollListener =
            scrollView->onValueChanged.AddListener([this](Vector2 p) { OnScrollValueChanged(p); });
        // Scrolling runs along the list only; an axis already off stays off.
        if (IsDirectionHorizontal()) {
            scrollView->SetVertical(false);
        } else if (IsDirectionVertical()) {
            scrollView->SetHorizontal(false);
        }
    }
    InitOriginalItemControls();
}

void ScrollItemsView::LateUpdate()
{
    LayoutPass();
}

void ScrollItemsView::OnDestroy()
{
    // The listener captures this view, so it must be gone before the view is. Zero marks that no
    // listener is registered, which makes a second call harmless.
    if (scrollView != nullptr && scrollListener != 0) {
        scrollView->onValueChanged.RemoveListener(scrollListener);
        scrollListener = 0;
    }
}

void ScrollItemsView::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("itemTemplate", &ScrollItemsView::itemTemplate);
}

void ScrollItemsView::ReadSettings(ScrollItemsView& view, const engine::LayoutSettings& settings)
{
    if (settings.Has("direction")) {
        view.direction = ReadDirection(settings);
    }
    if (settings.Has("padding")) {
        const engine::LayoutSettings margins(settings.Json().at("padding"), settings.Owner() + ":padding");
        margins.Read("left", view.padding.left);
        margins.Read("right", view.padding.right);
        margins.Read("top", view.padding.top);
        margins.Read("bottom", view.padding.bottom);
        margins.RejectUnknown();
    }
    settings.Read("autoResetPivot", view.autoResetPivot);
    settings.Read("keepReadingPosition", view.keepReadingPosition);
}

// --- item data

void ScrollItemsView::AddItem(ItemData item)
{
    // The layout is only marked as due, so a series of edits within a frame costs a single pass in
    // LateUpdate.
    _applyInsertItem(ItemCount(), std::move(item));
    bItemsLayoutDirty = true;
}

void ScrollItemsView::InsertItem(int index, ItemData item)
{
    if (index < 0 || index > ItemCount()) {
        throw std::out_of_range("item index " + std::to_string(index) + " is outside 0.." +
                                std::to_string(ItemCount()));
    }
    _applyInsertItem(index, std::move(item));
    bItemsLayoutDirty = true;
}

// With bReverseInsert the span a, b, c is appended as c, b, a; items already in the list keep
// their places either way.
void ScrollItemsView::AddItems(std::span<const ItemData> items, bool bReverseInsert)
{
    for (size_t i = 0; i < items.size(); ++i) {
        _applyInsertItem(ItemCount(), bReverseInsert ? items[items.size() - 1 - i] : items[i]);
    }
    bItemsLayoutDirty = true;
}

void ScrollItemsView::DeleteItem(int index)
{
    CheckIndex(index);
    // The control is turned off while the slot still points at it. As an inactive child of the
    // content it is then free for GetFreeItemControl to hand to another item.
    if (RectTransform* control = itemsControl[static_cast<size_t>(index)]) {
        control->GetGameObject().SetActive(false);
    }
    _applyDeleteItem(index);
    bItemsLayoutDirty = true;
}

// When the same object is in the list more than once, the last occurrence goes, since GetItemIndex
// searches from the back.
bool ScrollItemsView::DeleteItem(const ItemData& data)
{
    const int index = GetItemIndex(data);
    if (index < 0) {
        return false;
    }
    DeleteItem(index);
    return true;
}

void ScrollItemsView::DeleteAllItem()
{
    // controlOwners is in the order the controls were assigned; the sorted copy turns them off
    // from the highest index down.
    std::vector<int> owners = controlOwners;
    std::sort(owners.rbegin(), owners.rend());
    for (const int owner : owners) {
        itemsControl[static_cast<size_t>(owner)]->GetGameObject().SetActive(false);
    }
    _applyDeleteAllItems();
    bItemsLayoutDirty = true;
}

void ScrollItemsView::SetItems(std::span<const ItemData> items)
{
    ReplaceItems(items, false);
}

void ScrollItemsView::SetItemsReverse(std::span<const ItemData> items)
{
    ReplaceItems(items, true);
}

// Reuses positions instead of clearing the list, so controls stay with their index. With five old
// items and three new ones, 0 to 2 are overwritten, then 4 and 3 are deleted, from the end so that
// the remaining indexes stay valid. RebindItemsControl finally shows the new data in the controls
// that were kept.
void ScrollItemsView::ReplaceItems(std::span<const ItemData> items, bool reverse)
{
    const int n = static_cast<int>(items.size());
    for (int i = 0; i < n; ++i) {
        const ItemData& item =
            reverse ? items[static_cast<size_t>(n - 1 - i)] : items[static_cast<size_t>(i)];
        if (i < ItemCount()) {
            if (itemsSource->At(i) != item) {
                itemsSource->Replace(i, item);
                OnItemsSpliced(i, 1, 1);
            }
            // Done even when the object is the same one, so an item whose content changed in the
            // meantime is measured and placed again.
            SetItemDirty(i, true);
            InvalidateItemsBound(i);
        } else {
            _applyInsertItem(i, item);
        }
    }
    for (int index = ItemCount() - 1; index >= n; --index) {
        DeleteItem(index);
    }
    RebindItemsControl();
    bItemsLayoutDirty = true;
}

int ScrollItemsView::GetItemIndex(const ItemData& itemSource) const
{
    return itemsSource->IndexOf(itemSource, false);
}

// An index outside the list gives the empty handle instead of throwing. RestoreReadingPosition
// relies on this when the list has become shorter than the remembered index.
ItemData ScrollItemsView::GetItemSource(int itemIndex) const
{
    return itemIndex < 0 || itemIndex >= ItemCount() ? ItemData() : itemsSource->At(itemIndex);
}

RectTransform* ScrollItemsView::GetItemControl(int itemIndex) const
{
    return itemIndex < 0 || itemIndex >= ItemCount() ? nullptr : itemsControl[static_cast<size_t>(itemIndex)];
}

// Throws for an index outside the list. The rectangle is the one from the last layout pass; an
// item inserted since then has only the default one stored.
Rect ScrollItemsView::GetItemBound(int itemIndex) const
{
    CheckIndex(itemIndex);
    return BoundAt(itemIndex);
}

int ScrollItemsView::GetFirstItemIndex(const ItemData& itemSource) const
{
    return itemsSource->IndexOf(itemSource, true);
}

// Mirrors a rectangle measured from the far edge along one axis. With a span of 300, a stored y of
// 20 and a height of 50, the content y is 300 - 20 - 50 = 230. Any flippedAxis other than 0 or 1
// leaves the rectangle as stored.
Rect ScrollItemsView::ToContent(const Rect& stored, const BoundsFrame& frame)
{
    Rect bound = stored;
    if (frame.flippedAxis == 0) {
        bound.x = frame.span - stored.x - stored.width;
    } else if (frame.flippedAxis == 1) {
        bound.y = frame.span - stored.y - stored.height;
    }
    return bound;
}

// The store and the three vectors must grow at the same index, or their entries would no longer
// describe the same item. The caller checks the index and marks the layout as due.
void ScrollItemsView::_applyInsertItem(int index, ItemData item)
{
    const auto at = static_cast<std::ptrdiff_t>(index);
    itemsSource->Insert(index, item);
    itemsBound.insert(itemsBound.begin() + at, Rect());
    itemsDirty.insert(itemsDirty.begin() + at, std::uint8_t{1});
    itemsControl.insert(itemsControl.begin() + at, nullptr);
    ++dirtyCount;
    // The dirty range is half-open and empty when dirtyFrom is not below dirtyTo. From 2..5, an
    // insertion at 3 gives 2..6 because the tail moved up, and one at 8 gives 2..9. An empty range
    // starts anew at the index.
    dirtyFrom = dirtyFrom < dirtyTo ? std::min(dirtyFrom, index) : index;
    dirtyTo = std::max(dirtyTo, index) + 1;
    InvalidateItemsBound(index);
    // Owners are stored as indexes, so those at or after the new item move up with their items.
    for (int& owner : controlOwners) {
        if (owner >= index) {
            ++owner;
        }
    }
    OnItemsSpliced(index, 0, 1);
}

void ScrollItemsView::_applyDeleteItem(int index)
{
    // Both calls look the item up by its old index and keep controlOwners and dirtyCount right, so
    // they must come before the entries are erased.
    SetItemControl(index, nullptr);
    SetItemDirty(index, false);
    const auto at = static_cast<std::ptrdiff_t>(index);
    itemsSource->Erase(index);
    itemsBound.erase(itemsBound.begin() + at);
    itemsDirty.erase(itemsDirty.begin() + at);
    itemsControl.erase(itemsControl.begin() + at);
    // Each end moves down only when it lies beyond the erased item: deleting item 1 turns 2..5
    // into 1..4, deleting item 3 turns it into 2..4, and deleting item 6 leaves it alone.
    dirtyFrom -= dirtyFrom > index ? 1 : 0;
    dirtyTo -= dirtyTo > index ? 1 : 0;
    InvalidateItemsBound(index);
    for (int& owner : controlOwners) {
        if (owner > index) {
            --owner;
        }
    }
    OnItemsSpliced(index, 1, 0);
}

// Forgets the controls without turning them off; DeleteAllItem does that beforehand, while the
// slots still lead to them.
void ScrollItemsView::_applyDeleteAllItems()
{
    const int removed = ItemCount();
    itemsSource->Clear();
    itemsBound.clear();
    itemsDirty.clear();
    itemsControl.clear();
    controlOwners.clear();
    dirtyCount = 0;
    dirtyFrom = 0;
    dirtyTo = 0;
    boundsStaleFrom = 0;
    OnItemsSpliced(0, removed, 0);
}

// Slots are changed through here so that controlOwners lists exactly the indexes with a control,
// once each. Swapping one control for another leaves the list as it is.
void ScrollItemsView::SetItemControl(int index, RectTransform* control)
{
    RectTransform*& slot = itemsControl[static_cast<size_t>(index)];
    if (slot == nullptr && control != nullptr) {
        controlOwners.push_back(index);
    } else if (slot != nullptr && control == nullptr) {
        std::erase(controlOwners, index);
    }
    slot = control;
}

void ScrollItemsView::SetItemDirty(int index, bool dirty)
{
    std::uint8_t& flag = itemsDirty[static_cast<size_t>(index)];
    // Counted only when the flag really flips, so that marking an item twice does not count it
    // twice.
    if ((flag != 0) != dirty) {
        flag = dirty ? 1 : 0;
        dirtyCount += dirty ? 1 : -1;
    }
    // The range needs to cover only dirty items without a control, as those with one are found
    // through controlOwners. Clearing a flag does not shrink it, so it may also span clean items.
    if (dirty && itemsControl[static_cast<size_t>(index)] == nullptr) {
        dirtyFrom = dirtyFrom < dirtyTo ? std::min(dirtyFrom, index) : index;
        dirtyTo = std::max(dirtyTo, index + 1);
    }
}

// For items before `end` whose content position moved although their stored rectangle did not.
// Items without a control need no mark, because ShowItems places an item whenever it gives it a
// control.
void ScrollItemsView::MarkControlsDirty(int end)
{
    for (const int owner : controlOwners) {
        if (owner < end) {
            SetItemDirty(owner, true);
        }
    }
}

void ScrollItemsView::CheckIndex(int index) const
{
    if (index < 0 || index >= ItemCount()) {
        throw std::out_of_range("no item at index " + std::to_string(index) + " (" +
                                std::to_string(ItemCount()) + " items)");
    }
}

void ScrollItemsView::StoreItemBound(int index, const Rect& bound)
{
    Rect& stored = itemsBound[static_cast<size_t>(index)];
    if (!(stored == bound)) {
        stored = bound;
        SetItemDirty(index, true);
    }
}

// Compares in content coordinates, under the old frame and the new one, so SetBoundsFrame must
// follow only after the rectangles are stored. For example, a stored y of 0 with height 50 lies at
// 150 under a span of 200 but at 200 under a span of 250: the item is dirty though its stored
// rectangle is equal.
void ScrollItemsView::StoreItemBound(int index, const Rect& stored, const BoundsFrame& frame)
{
    const Rect before = BoundAt(index);
    itemsBound[static_cast<size_t>(index)] = stored;
    if (!(before == ToContent(stored, frame))) {
        SetItemDirty(index, true);
    }
}

// --- view

bool ScrollItemsView::IsDirectionVertical() const
{
    return direction == Direction::TopToBottom || direction == Direction::BottomToTop;
}

bool ScrollItemsView::IsDirectionHorizontal() const
{
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft;
}

float ScrollItemsView::FitWidth() const
{
    return GetViewportSize().x - static_cast<float>(padding.left) - static_cast<float>(padding.right);
}

float ScrollItemsView::FitHeight() const
{
    return GetViewportSize().y - static_cast<float>(padding.top) - static_cast<float>(padding.bottom);
}

// Without a viewport the content's own size stands in; before Awake there is neither, and the
// result is zero.
Vector2 ScrollItemsView::GetViewportSize() const
{
    if (viewport != nullptr) {
        return viewport->GetSize();
    }
    return mContentRect != nullptr ? mContentRect->GetSize() : Vector2{};
}

// Only remembered here: LayoutPass applies it after the content has its new size, as a normalized
// position depends on that size. Until then GetScrollPosition reports the requested value, and a
// later request replaces an earlier one.
void ScrollItemsView::SetScrollPosition(Vector2 pos)
{
    NeedSetScrollPosition = pos;
}

Vector2 ScrollItemsView::GetScrollPosition() const
{
    if (NeedSetScrollPosition) {
        return *NeedSetScrollPosition;
    }
    return scrollView != nullptr ? scrollView->GetNormalizedPosition() : Vector2{};
}

// Normalized positions run from the bottom and the left, so a list that ends at the bottom
// (TopToBottom) or at the left (RightToLeft) ends at 0.
Vector2 ScrollItemsView::EndScrollPosition() const
{
    switch (direction) {
        case Direction::BottomToTop:
            return {0, 1};
        case Direction::LeftToRight:
            return {1, 0};
        default:
            return {0, 0};
    }
}

bool ScrollItemsView::IsShowingEnd() const
{
    if (scrollView == nullptr || viewport == nullptr) {
        return true;
    }
    const int axis = ListAxis();
    // The distance to the end is measured in layout units. With 500 units hidden, a TopToBottom
    // list at 0.001 is 0.5 away and counts as at the end, while at 0.01 it is 5 away and does not.
    // Content that fits the viewport hides nothing and always counts.
    const float hidden = std::max(0.0f, viewSize[axis] - GetViewportSize()[axis]);
    return hidden * std::abs(Clamp01(GetScrollPosition()[axis]) - EndScrollPosition()[axis]) <= kEndTolerance;
}

// --- selection

void ScrollItemsView::SetSelectedIndex(int value)
{
    const int old = _selectedIndex;
    _selectedIndex = value;
    for (const auto& [index, selected] : {std::pair{old, false}, std::pair{value, true}}) {
        if (RectTransform* control = GetItemControl(index)) {
            if (auto* item = control->GetGameObject().GetComponent<ScrollItemsViewItem>()) {
                item->ShowSelect(selected);
            }
        }
    }
    if (OnSelectIndexChanged) {
        OnSelectIndexChanged(value);
    }
}

// --- controls

void ScrollItemsView::RebindItemsControl()
{
    // Binding calls out to item components and itemBinding, which may change the list, so the loop
    // walks a copy and checks each owner again before using it.
    std::vector<int> owners = controlOwners;
    std::sort(owners.rbegin(), owners.rend());
    for (const int owner : owners) {
        if (owner < ItemCount() && itemsControl[static_cast<size_t>(owner)] != nullptr) {
            BindDataItemControl(owner);
        }
    }
}

// Turns off the active children that no item holds, which makes them available to
// GetFreeItemControl.
void ScrollItemsView::CollectFreeItemControl()
{
    if (mContentRect == nullptr) {
        return;
    }
    std::unordered_set<const RectTransform*> owned;
    for (const int owner : controlOwners) {
        owned.insert(itemsControl[static_cast<size_t>(owner)]);
    }
    GameObject& content = mContentRect->GetGameObject();
    for (int i = content.GetChildCount() - 1; i >= 0; --i) {
        GameObject* child = content.GetChild(i);
        if (child->ActiveSelf() && !owned.contains(&child->GetRectTransform())) {
            child->SetActive(false);
        }
    }
}

// --- layout pass

void ScrollItemsView::LayoutPass()
{
    if (bItemsLayoutDirty) {
        // Cleared first: a change made while the pass binds items is due for the next frame.
        bItemsLayoutDirty = false;
        // Captured before RefreshItemsBound replaces the rectangles and viewSize that the reading
        // position is measured against.
        const std::optional<ReadingPosition> reading =
            keepReadingPosition ? CaptureReadingPosition() : std::optional<ReadingPosition>();
        Vector2 p = scrollView != nullptr ? scrollView->GetNormalizedPosition() : Vector2{};
        viewSize = RefreshItemsBound();
        // Moving the scroll view below may already redraw through OnScrollValueChanged. Comparing
        // the counter tells whether that happened, so that the pass draws here only if it did not.
        const int redrawsBefore = redraws;
        if (reading) {
            // The content needs its new size before the position is restored, because the same
            // normalized position means a different place in longer content.
            ResizeContent();
            if (const std::optional<Vector2> kept = RestoreReadingPosition(*reading)) {
                // The scroll view's notification, if it moved, redraws at once.
                scrollView->SetNormalizedPosition(*kept);
                p = scrollView->GetNormalizedPosition();
            }
        }
        if (redraws == redrawsBefore) {
            RefreshView(p);
        }
    }
    if (NeedSetScrollPosition && scrollView != nullptr) {
        const Vector2 requested = *NeedSetScrollPosition;
        // Cleared before the call, so a request made by a scroll callback during it survives for
        // the next pass.
        NeedSetScrollPosition.reset();
        scrollView->SetNormalizedPosition(requested);
    }
}

void ScrollItemsView::InitDirection()
{
    if (!autoResetPivot || !IsKnown(direction)) {
        return;
    }
    const ContentAnchoring& anchoring = kContentAnchoring[static_cast<size_t>(direction)];
    RectTransform& content = GetRectTransform();
    content.SetAnchoredPosition({0, 0});
    content.SetAnchorMin(anchoring.anchorMin);
    content.SetAnchorMax(anchoring.anchorMax);
    content.SetPivot(anchoring.pivot);
}

// Draws first, so the callback finds the controls of the new position in place. The rectangles are
// not computed again.
void ScrollItemsView::OnScrollValueChanged(Vector2 p)
{
    RefreshView(p);
    if (onScrollValueChanged) {
        onScrollValueChanged(p);
    }
}

// --- reading position

Rect ScrollItemsView::VisibleArea(Vector2 p) const
{
    const Vector2 view = GetViewportSize();
    const Vector2 scrollable{std::max(0.0f, viewSize.x - view.x), std::max(0.0f, viewSize.y - view.y)};
    return Rect(scrollable.x * Clamp01(p.x), scrollable.y * Clamp01(p.y), view.x, view.y);
}

// Remembers what the reader is looking at, to be put back once the layout has changed. Gives
// nothing without a scroll view or viewport, for an unknown direction, when nothing is drawn, or
// while a requested scroll position is pending, which thus takes precedence. At the list's end
// only atEnd is filled in, so that the view goes on following the end.
std::optional<ScrollItemsView::ReadingPosition> ScrollItemsView::CaptureReadingPosition() const
{
    if (scrollView == nullptr || viewport == nullptr || NeedSetScrollPosition || !IsKnown(direction)) {
        return std::nullopt;
    }
    ReadingPosition reading;
    if (IsShowingEnd()) {
        reading.atEnd = true;
        return reading;
    }
    // The run comes from the last drawing, and items may have been deleted since, so it is cut to
    // the present count.
    const int end = std::min(drawnBegin + drawnCount, ItemCount());
    if (drawnBegin < 0 || drawnBegin >= end) {
        return std::nullopt;
    }
    const Rect area = VisibleArea(scrollView->GetNormalizedPosition());
    // The first drawn item is the fallback when none fits wholly into the area, as with an item
    // taller than the view.
    reading.index = drawnBegin;
    for (int k = drawnBegin; k < end; ++k) {
        if (WhollyInside(BoundAt(k), area)) {
            reading.index = k;
            break;
        }
    }
    const Rect bound = BoundAt(reading.index);
    reading.item = itemsSource->At(reading.index);
    // The distance from the area's top edge to the item's top, or between the left edges in a
    // horizontal list. An item top at 380 under an area top at 400 gives -20.
    reading.offset = IsDirectionVertical() ? bound.YMax() - area.YMax() : bound.XMin() - area.XMin();
    return reading;
}

// Needs a scroll view, which holds whenever CaptureReadingPosition returned something. With an
// offset of -20, the item's top now at 480 and a view of 200, the origin is 480 + 20 - 200 = 300;
// with 800 units hidden, the position becomes 0.375.
std::optional<Vector2> ScrollItemsView::RestoreReadingPosition(const ReadingPosition& reading) const
{
    Vector2 p = scrollView->GetNormalizedPosition();
    const int axis = ListAxis();
    if (reading.atEnd) {
        p[axis] = EndScrollPosition()[axis];
        return p;
    }
    int index = reading.index;
    // The old index is tried first, which settles the choice when an object is listed twice. If
    // the item has moved it is searched for, and if it is gone the scroll position is left alone.
    if (GetItemSource(index) != reading.item) {
        index = GetItemIndex(reading.item);
    }
    if (index < 0) {
        return std::nullopt;
    }
    const Rect bound = BoundAt(index);
    const Vector2 view = GetViewportSize();
    const float hidden = std::max(0.0f, viewSize[axis] - view[axis]);
    // The visible area's origin along the list that puts the item's leading edge back.
    const float origin =
        IsDirectionVertical() ? bound.YMax() - reading.offset - view.y : bound.XMin() - reading.offset;
    // Content that fits the viewport hides nothing, so the division is avoided and the position is
    // 0.
    p[axis] = hidden > 0.0f ? Clamp01(origin / hidden) : 0.0f;
    return p;
}

// --- drawing

void ScrollItemsView::ResizeContent()
{
    if (mContentRect == nullptr) {
        return;
    }
    const Vector2 size = mContentRect->GetSize();
    if (size.x != viewSize.x) {
        mContentRect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, viewSize.x);
    }
    if (size.y != viewSize.y) {
        mContentRect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, viewSize.y);
    }
}

void ScrollItemsView::RefreshView(Vector2 p)
{
    // Counted so that LayoutPass can tell whether a scroll notification has already drawn.
    ++redraws;
    ResizeContent();
    if (viewport == nullptr) {
        ShowItems(0, ItemCount());
        return;
    }
    ShowItems(VisibleArea(p));
}

// Takes the overlapping items to be one unbroken run and stops at the first miss after it. If
// items 3 to 6 overlap, the run is begin 3, count 4; if none does, it is -1 and 0, and no control
// is handed out.
void ScrollItemsView::ShowItems(const Rect& area)
{
    int begin = -1;
    int count = 0;
    for (int k = FirstItemNotBefore(area); k < ItemCount(); ++k) {
        if (Overlap(BoundAt(k), area)) {
            if (begin < 0) {
                begin = k;
            }
            ++count;
        } else if (begin >= 0) {
            break;
        }
    }
    ShowItems(begin, count);
}

// Gives each item of the run a control: an inactive child first, then one taken from an item
// outside the run, and a new copy last. Items in the run that already have a control are only
// placed again if dirty, not bound again.
void ScrollItemsView::ShowItems(int begin, int count)
{
    drawnBegin = count > 0 ? begin : -1;
    drawnCount = std::max(count, 0);
    const int n = ItemCount();
    // Once taking or creating has failed, it is not tried again for the rest of this run.
    bool mayTake = true;
    bool mayCreate = true;
    for (int k = begin; k < begin + count; ++k) {
        if (itemsControl[static_cast<size_t>(k)] == nullptr) {
            RectTransform* control = GetFreeItemControl();
            if (control == nullptr && mayTake) {
                // Starts right after the run and covers the n - count items outside it. With ten
                // items and the run 3 to 6, the order is 7, 8, 9, 0, 1, 2, so the run's own
                // controls are never taken.
                control = PickItemControl(begin + count, n - count);
                mayTake = control != nullptr;
            }
            if (control == nullptr && mayCreate) {
                control = CreatNewItemControl();
                mayCreate = control != nullptr;
            }
            if (control != nullptr) {
                // The slot is filled first because the next two calls reach the control through
                // it; placing before binding lets the binding code see the final position and
                // size.
                SetItemControl(k, control);
                SetBoundItemControl(k);
                BindDataItemControl(k);
            }
        } else if (itemsDirty[static_cast<size_t>(k)] != 0) {
            SetBoundItemControl(k);
        }
    }
    // Tidy: when a taking attempt found nothing, no item outside the run holds a control.
    if (n > 0 && mayTake && dirtyCount > 0) {
        for (const int owner : controlOwners) {
            if (itemsDirty[static_cast<size_t>(owner)] != 0) {
                SetBoundItemControl(owner);
            }
        }
        // What is left has no control, so its flag can go: the item is placed anyway when it gets
        // one.
        for (int i = dirtyFrom; i < std::min(dirtyTo, n); ++i) {
            SetItemDirty(i, false);
        }
        dirtyFrom = 0;
        dirtyTo = 0;
    }
}

// Finds by halving where the scan for visible items may start, which is valid only while
// rectangles follow the list order; otherwise the scan starts at 0. With eight items of which the
// first five lie before the area, it tests 4, 6 and 5 and returns 5. If all lie before it, the
// result is ItemCount() and the scan ends at once.
int ScrollItemsView::FirstItemNotBefore(const Rect& area) const
{
    if (!ItemsFollowListOrder()) {
        return 0;
    }
    // Whether item k lies wholly before the area in the list's order (touching counts).
    const auto before = [this, &area](int k) {
        const Rect bound = BoundAt(k);
        switch (direction) {
            case Direction::TopToBottom:
                return bound.YMin() >= area.YMax();
            case Direction::BottomToTop:
                return bound.YMax() <= area.YMin();
            case Direction::LeftToRight:
                return bound.XMax() <= area.XMin();
            case Direction::RightToLeft:
                return bound.XMin() >= area.XMax();
        }
        return false;
    };
    int low = 0;
    int high = ItemCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (before(middle)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// An inactive child of the content counts as free, so a control must stay active for as long as an
// item holds it. Activating it here also keeps the next call from returning the same one.
RectTransform* ScrollItemsView::GetFreeItemControl()
{
    if (mContentRect == nullptr) {
        return nullptr;
    }
    GameObject& content = mContentRect->GetGameObject();
    for (int i = content.GetChildCount() - 1; i >= 0; --i) {
        GameObject* child = content.GetChild(i);
        if (!child->ActiveSelf() && !child->IsDestroyRequested()) {
            child->SetActive(true);
            return &child->GetRectTransform();
        }
    }
    return nullptr;
}

RectTransform* ScrollItemsView::PickItemControl(int begin, int count)
{
    if (count <= 0) {
        return nullptr;
    }
    // The first owner in the order begin, begin + 1, ..., wrapping once past the end: found
    // among the few owners instead of walking the items.
    const int n = ItemCount();
    int picked = -1;
    // Starting at count limits the choice to offsets below it, which shuts out the owners inside
    // the visible run.
    int pickedOffset = count;
    for (const int owner : controlOwners) {
        const int offset = owner >= begin ? owner - begin : owner - begin + n;
        if (offset >= 0 && offset < pickedOffset) {
            picked = owner;
            pickedOffset = offset;
        }
    }
    if (picked < 0) {
        return nullptr;
    }
    RectTransform* control = itemsControl[static_cast<size_t>(picked)];
    SetItemControl(picked, nullptr);
    // An item without a control has nothing to place, and it is placed afresh when it gets one
    // again.
    SetItemDirty(picked, false);
    return control;
}

// Gives null without a template or before Awake has set the content. The anchors are set on the
// copy because the template keeps its own.
RectTransform* ScrollItemsView::CreatNewItemControl()
{
    if (itemTemplate == nullptr || mContentRect == nullptr) {
        return nullptr;
    }
    GameObject* copy =
        GameObject::Instantiate(itemTemplate->GetGameObject(), &mContentRect->GetGameObject(), false);
    RectTransform& rect = copy->GetRectTransform();
    rect.SetLocalPosition({0, 0, 0});
    rect.SetLocalScale(engine::Vector3::One());
    rect.SetLocalRotation(engine::Quaternion::Identity());
    AnchorAtOrigin(rect);
    copy->SetActive(true);
    return &rect;
}

RectTransform* ScrollItemsView::TryGetDefaultTemplate()
{
    GameObject& content = GetGameObject();
    if (content.GetChildCount() == 0) {
        return nullptr;
    }
    // The copy goes under the content's parent, not the content, so it is never picked as a free
    // control or turned off with the children. A content without children yields no template.
    GameObject* copy = GameObject::Instantiate(*content.GetChild(0), content.GetParent(), false);
    RectTransform& rect = copy->GetRectTransform();
    rect.SetLocalPosition({kTemplateOffset, kTemplateOffset, 0});
    rect.SetLocalScale(engine::Vector3::One());
    rect.SetLocalRotation(engine::Quaternion::Identity());
    copy->SetName(content.GetName() + "Template");
    copy->SetLayer(0);
    copy->SetActive(true);
    return &rect;
}

// Children already in the content become the first free controls; they get the same anchoring as
// newly created ones, so rectangles apply to both alike.
void ScrollItemsView::InitOriginalItemControls()
{
    GameObject& content = GetGameObject();
    for (int i = content.GetChildCount() - 1; i >= 0; --i) {
        GameObject* child = content.GetChild(i);
        AnchorAtOrigin(child->GetRectTransform());
        child->SetActive(false);
    }
}

// Expects the item to hold a control. Position, size and name are written only when they differ,
// so placing an unchanged control leaves its transform alone, and the dirty flag is cleared in
// either case.
void ScrollItemsView::SetBoundItemControl(int itemIndex)
{
    const Rect bound = BoundAt(itemIndex);
    RectTransform& control = *itemsControl[static_cast<size_t>(itemIndex)];
    if (Vector2::SqrDistance(control.GetAnchoredPosition(), bound.Position()) >= kSqrPlacementTolerance) {
        control.SetAnchoredPosition(bound.Position());
    }
    if (Vector2::SqrDistance(control.GetSizeDelta(), bound.Size()) >= kSqrPlacementTolerance) {
        control.SetSizeDelta(bound.Size());
    }
    SetItemDirty(itemIndex, false);
    std::string name = std::to_string(itemIndex);
    if (control.GetGameObject().GetName() != name) {
        control.GetGameObject().SetName(std::move(name));
    }
}

void ScrollItemsView::BindDataItemControl(int itemIndex)
{
    // The local handle keeps the object alive through both calls, even if one of them removes the
    // item from the list. The control's own component is served before itemBinding, which can
    // therefore adjust what it set.
    const ItemData data = itemsSource->At(itemIndex);
    RectTransform& control = *itemsControl[static_cast<size_t>(itemIndex)];
    if (auto* item = control.GetGameObject().GetComponent<ScrollItemsViewItem>()) {
        item->BindingData(itemIndex, data, itemIndex == _selectedIndex);
    }
    if (itemBinding) {
        itemBinding(control, itemIndex, data);
    }
}

}  // namespace UIKit

#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "uikit/ItemData.h"
#include "uikit/ItemStore.h"

namespace engine {
class LayoutSettings;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace UIKit {

// A virtualised scrolling list: it holds any number of items but gives controls only to the
// items whose rectangle overlaps the visible area, reusing controls as the player scrolls.
// It sits on the content rectangle of a scroll view: the content's parent is the viewport (a
// rectangle with a Mask), the ScrollRect is an ancestor and the item controls are children of
// the content. A layout subclass (CustomListView, CustomGridView) computes where each item lies
// and how large the content is; this class keeps the items, makes a layout pass due when they
// change and runs it once at the end of the frame (LateUpdate), anchors the content on the side
// where the list grows, and answers selection and scroll-position requests.
//
// Item rectangles are in content coordinates: origin at the content's bottom-left corner, y up.
// Controls are recycled in a fixed order of preference: an inactive child of the content, then
// the control of an item outside the visible run, and only then a copy of the item template.
// Controls of items that scroll out of view keep their item and stay where they are (clipped
// by the viewport's mask) until another item needs them.
//
// A row shows its item one way: through the ScrollItemsViewItem on its control (a row type
// derives from it and overrides OnItemSourceChanged), which the list binds each time it gives
// the control an item. itemBinding then tells the list's owner which control took which item; it
// is a notice, not a second way to fill a row.
//
// Layout settings shared by the subclasses:
//   "direction": 0..3 or "TopToBottom", "BottomToTop", "LeftToRight", "RightToLeft";
//   "padding": { "left", "right", "top", "bottom" } (integers, each optional);
//   "itemTemplate": the object copied for new controls (default: a copy of the content's first
//     child, kept active far outside the viewport);
//   "autoResetPivot": anchor the content by the direction at initialisation (default true);
//   "keepReadingPosition": keep what the player reads in place when items change (default false).
class ScrollItemsView : public engine::Component {
public:
    enum class Direction : int { TopToBottom = 0, BottomToTop = 1, LeftToRight = 2, RightToLeft = 3 };
    // Margins in layout units inside the viewport.
    struct Padding {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
        bool operator==(const Padding&) const = default;
    };
    // The notice after an item was bound to a control's row: (control, index, item).
    using ItemBinding = std::function<void(engine::RectTransform&, int, const ItemData&)>;

    ~ScrollItemsView() override;

    // --- engine hooks
    // Initialisation: finds the content, template, viewport and scroll view, anchors the content
    // and turns the content's children into free controls.
    void Awake() override;
    // The layout pass, then a pending scroll-position request.
    void LateUpdate() override;
    // Stops listening to the scroll view.
    void OnDestroy() override;
    // The reference: "itemTemplate".
    void DeclareReferences(engine::ReferenceFields& fields) override;
    // Reads the plain settings listed above (used by the subclasses' readers).
    static void ReadSettings(ScrollItemsView& view, const engine::LayoutSettings& settings);

    // --- item data (each change makes a layout pass due)
    // Appends one item.
    void AddItem(ItemData item);
    // Inserts one item at `index` (0..count; std::out_of_range otherwise).
    void InsertItem(int index, ItemData item);
    // Appends the items in their order, or from the last to the first with `bReverseInsert`.
    void AddItems(std::span<const ItemData> items, bool bReverseInsert = false);
    template <class T>
    void AddItems(const std::vector<std::shared_ptr<T>>& items, bool bReverseInsert = false)
    {
        AddItems(ToItems(items), bReverseInsert);
    }
    // Deactivates the item's control, if any, and removes the item (std::out_of_range if none).
    void DeleteItem(int index);
    // Deletes the last item whose data is `data`; false when there is none.
    bool DeleteItem(const ItemData& data);
    // Deactivates every item's control, from the last item to the first, and removes all items.
    void DeleteAllItem();
    // Makes the list equal to `items` (an empty span also stands for no list at all): items that
    // keep their place keep their controls, the rest are deleted, every control is bound again.
    void SetItems(std::span<const ItemData> items);
    template <class T>
    void SetItems(const std::vector<std::shared_ptr<T>>& items)
    {
        SetItems(ToItems(items));
    }
    // SetItems with the items from the last to the first.
    void SetItemsReverse(std::span<const ItemData> items);
    template <class T>
    void SetItemsReverse(const std::vector<std::shared_ptr<T>>& items)
    {
        SetItemsReverse(ToItems(items));
    }
    // The index of the last item whose data is `itemSource`, or -1.
    int GetItemIndex(const ItemData& itemSource) const;
    // The item at `itemIndex`, or the empty item outside 0..count-1.
    ItemData GetItemSource(int itemIndex) const;
    // The control of the item at `itemIndex`, or null (no such item, or no control).
    engine::RectTransform* GetItemControl(int itemIndex) const;
    // The rectangle of the item at `itemIndex` in content coordinates (std::out_of_range if none).
    engine::Rect GetItemBound(int itemIndex) const;
    int ItemCount() const { return itemsSource->Count(); }
    // Makes a layout pass due that lays every item out again.
    void RefreshItemsLayout() { RefreshItemsLayoutFrom(0); }
    // Whether a layout pass is due at the end of this frame.
    bool IsItemsLayoutDirty() const { return bItemsLayoutDirty; }

    // --- view
    // The content size computed by the last layout pass; (0, 0) before the first.
    engine::Vector2 ViewSize() const { return viewSize; }
    float ViewWidth() const { return viewSize.x; }
    float ViewHeight() const { return viewSize.y; }
    bool IsDirectionVertical() const;
    bool IsDirectionHorizontal() const;
    // The viewport's width (the content's without a viewport) minus the left and right margins.
    float FitWidth() const;
    // The viewport's height (the content's without a viewport) minus the top and bottom margins.
    float FitHeight() const;
    // The viewport's size, or the content's without a viewport.
    engine::Vector2 GetViewportSize() const;
    engine::RectTransform* GetItemTemplate() const { return itemTemplate; }
    // The content, viewport and scroll view found at initialisation (null before, or if none).
    engine::RectTransform* GetContent() const { return mContentRect; }
    engine::RectTransform* GetViewport() const { return viewport; }
    engine::ScrollRect* GetScrollView() const { return scrollView; }
    // Records the one pending scroll-position request (normalised, (0, 0) = the content's
    // bottom-left corner in view), applied after this frame's layout pass.
    void SetScrollPosition(engine::Vector2 pos);
    // The pending request, else the scroll view's normalised position, else (0, 0).
    engine::Vector2 GetScrollPosition() const;
    // The normalised position that shows the list's end (its last item) for the direction.
    engine::Vector2 EndScrollPosition() const;
    // Whether the visible area (or the pending request) is at the list's end, within a unit.
    bool IsShowingEnd() const;

    // --- selection
    int SelectedIndex() const { return _selectedIndex; }
    // Moves the selected look from the old item's control to the new one's and reports it.
    void SetSelectedIndex(int value);
    ItemData SelectedItem() const { return GetItemSource(_selectedIndex); }

    // --- controls
    // Binds every item that has a control again, from the last item to the first.
    void RebindItemsControl();
    // Deactivates the active children of the content that belong to no item.
    void CollectFreeItemControl();

    // --- settings
    engine::RectTransform* itemTemplate = nullptr;
    Padding padding;
    Direction direction = Direction::TopToBottom;
    bool autoResetPivot = true;
    // When the items change while the player looks away from the list's end, the first item
    // wholly in view keeps its place on screen; at the end, the list stays at its end.
    bool keepReadingPosition = false;
    // Told after each binding (see above); empty by default.
    ItemBinding itemBinding;
    std::function<void(engine::Vector2)> onScrollValueChanged;
    std::function<void(int)> OnSelectIndexChanged;

protected:
    ScrollItemsView();
    // A copy has the settings; items, controls and callbacks belong to the original.
    ScrollItemsView(const ScrollItemsView& other);
    // Keeps the items in `store` from now on (made before any item is added).
    void SetItemStore(std::unique_ptr<ItemStore> store) { itemsSource = std::move(store); }

    // Anchors the content on the side where the list grows (when autoResetPivot is set).
    virtual void InitDirection();
    // Computes every item's rectangle (StoreItemBound) and returns the content size.
    virtual engine::Vector2 RefreshItemsBound() = 0;
    // Stores item `index`'s rectangle; raises its dirty flag only when it changed.
    void StoreItemBound(int index, const engine::Rect& bound);
    // Whether the items' rectangles follow the list order along its axis without going back
    // (no negative extent or gap): the visible run is then found by binary search.
    virtual bool ItemsFollowListOrder() const { return false; }
    // Told after the items index..index+removed-1 gave way to `inserted` others there (a
    // subclass that keeps something per item by position follows the list with it).
    virtual void OnItemsSpliced(int index, int removed, int inserted)
    {
        (void)index;
        (void)removed;
        (void)inserted;
    }

    // --- stored rectangles
    // A layout may keep the rectangles along one axis as offsets from the content's far edge
    // (its top, or its right), so that items added at the list's end move no stored rectangle.
    // The frame says which axis (-1: none, rectangles are content coordinates) and the content's
    // length along it, from which content coordinates are converted.
    struct BoundsFrame {
        int flippedAxis = -1;
        float span = 0.0f;
    };
    // `stored` (kept in `frame`) in content coordinates.
    static engine::Rect ToContent(const engine::Rect& stored, const BoundsFrame& frame);
    // Item `index`'s rectangle in content coordinates (no index check).
    engine::Rect BoundAt(int index) const
    {
        return ToContent(itemsBound[static_cast<size_t>(index)], boundsFrame);
    }
    const BoundsFrame& GetBoundsFrame() const { return boundsFrame; }
    void SetBoundsFrame(const BoundsFrame& frame) { boundsFrame = frame; }
    // Stores item `index`'s rectangle kept in `frame` (this pass's, set after the pass); raises
    // its dirty flag only when its place in content coordinates changed.
    void StoreItemBound(int index, const engine::Rect& stored, const BoundsFrame& frame);
    // The first item whose rectangle may be out of date (ItemCount() or more: none); items
    // before it kept their data and extents since the last pass.
    int ItemsBoundStaleFrom() const { return boundsStaleFrom; }
    // Every item from `index` on must be laid out again at the next pass (none is made due).
    void InvalidateItemsBound(int index) { boundsStaleFrom = std::min(boundsStaleFrom, index); }
    // Called by the layout at the end of its pass: every rectangle is up to date.
    void ItemsBoundLaidOut() { boundsStaleFrom = ItemCount(); }
    // Makes a layout pass due that lays the items from `index` on out again.
    void RefreshItemsLayoutFrom(int index)
    {
        InvalidateItemsBound(index);
        bItemsLayoutDirty = true;
    }
    // Raises the dirty flag of every item below `end` that has a control (their place moved
    // with the content's size although their stored rectangle did not).
    void MarkControlsDirty(int end);
    // The first item whose data is `itemSource`, or -1.
    int GetFirstItemIndex(const ItemData& itemSource) const;

    // --- drawing
    // Redraws for normalised scroll position `p`: sizes the content, then gives controls to the
    // visible run of items.
    void RefreshView(engine::Vector2 p);
    // Gives controls to the first run of items whose rectangles overlap `area`.
    void ShowItems(const engine::Rect& area);
    // Gives controls to items begin..begin+count-1 and tidies the others.
    void ShowItems(int begin, int count);
    // A free control (an inactive child of the content, the last first) made active, or null.
    engine::RectTransform* GetFreeItemControl();
    // Takes the control of the first item that has one among `count` items from `begin`
    // (wrapping past the end once), or null.
    engine::RectTransform* PickItemControl(int begin, int count);
    // A new control copied from the template under the content.
    engine::RectTransform* CreatNewItemControl();
    // A template copied from the content's first child, far outside the viewport, or null.
    engine::RectTransform* TryGetDefaultTemplate();
    // Turns the content's children into free controls.
    void InitOriginalItemControls();
    // Moves and resizes an item's control to its rectangle and names it after the index.
    void SetBoundItemControl(int itemIndex);
    // Hands an item's data to its control.
    void BindDataItemControl(int itemIndex);
    // The scroll view moved: redraw, then onScrollValueChanged.
    void OnScrollValueChanged(engine::Vector2 p);

    // --- the items' data (the store) and three parallel lists, one entry per item, in list order
    std::unique_ptr<ItemStore> itemsSource;
    std::vector<engine::Rect> itemsBound;
    std::vector<std::uint8_t> itemsDirty;
    std::vector<engine::RectTransform*> itemsControl;

    // --- parts found at initialisation
    engine::RectTransform* mContentRect = nullptr;
    engine::ScrollRect* scrollView = nullptr;
    engine::RectTransform* viewport = nullptr;

    // --- requests and state
    std::optional<engine::Vector2> NeedSetScrollPosition;
    int _selectedIndex = -1;
    bool bItemsLayoutDirty = false;

private:
    // Where the player reads, kept across a layout pass (keepReadingPosition).
    struct ReadingPosition {
        bool atEnd = false;
        int index = -1;
        ItemData item;
        // The item's leading edge (top, or left) minus the visible area's, along the list.
        float offset = 0.0f;
    };

    template <class T>
    static std::vector<ItemData> ToItems(const std::vector<std::shared_ptr<T>>& items)
    {
        return std::vector<ItemData>(items.begin(), items.end());
    }
    void _applyInsertItem(int index, ItemData item);
    void _applyDeleteItem(int index);
    void _applyDeleteAllItems();
    void ReplaceItems(std::span<const ItemData> items, bool reverse);
    // Gives item `index` a control (or none), keeping the list of owners up to date.
    void SetItemControl(int index, engine::RectTransform* control);
    void SetItemDirty(int index, bool dirty);
    void CheckIndex(int index) const;

    // The first item that does not lie wholly before `area` along the list (0 unless the items
    // follow the list order).
    int FirstItemNotBefore(const engine::Rect& area) const;
    // The visible area in content coordinates for normalised position `p` and the content size.
    engine::Rect VisibleArea(engine::Vector2 p) const;
    // Which axis the list runs along (0 = x, 1 = y).
    int ListAxis() const { return IsDirectionHorizontal() ? 0 : 1; }
    std::optional<ReadingPosition> CaptureReadingPosition() const;
    // The normalised position that puts the reading position back, after the new layout.
    std::optional<engine::Vector2> RestoreReadingPosition(const ReadingPosition& reading) const;
    void ResizeContent();
    void LayoutPass();

    engine::Vector2 viewSize{};
    // The indices of the items that have a control (a handful: at most the controls made).
    std::vector<int> controlOwners;
    // How many dirty flags are set (the tidy step is skipped when none is).
    int dirtyCount = 0;
    // Every dirty item without a control lies in dirtyFrom..dirtyTo-1 (a dirty item with a
    // control is found through controlOwners), so the tidy step visits only these.
    int dirtyFrom = 0;
    int dirtyTo = 0;
    BoundsFrame boundsFrame;
    int boundsStaleFrom = 0;
    // The run of items the last redraw gave controls to, and how many redraws there were.
    int drawnBegin = -1;
    int drawnCount = 0;
    int redraws = 0;
    engine::Event<engine::Vector2>::ListenerId scrollListener = 0;
};

}  // namespace UIKit

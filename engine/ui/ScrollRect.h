#pragma once

#include "engine/input/IBeginDragHandler.h"
#include "engine/input/IDragHandler.h"
#include "engine/input/IEndDragHandler.h"
#include "engine/input/IKeyHandler.h"
#include "engine/input/IScrollHandler.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace engine {

class RectTransform;

// A scroll view: a content rectangle moved behind a viewport (usually a child with a Mask; the
// scroll view's own rectangle when none is set) by dragging and by the mouse wheel, on the
// axes switched on. Movement is clamped so that the content covers the viewport; content
// shorter than the viewport sits where its pivot puts it. The normalised position is read and
// written as a pair in 0..1 per axis, (0, 0) with the content's bottom-left corner in view and
// (1, 1) its top-right; on an axis where the content does not exceed the viewport it reads 0.
// onValueChanged receives the normalised position after the content moved: at once for moves
// made here, when the scroll view's own size changes (before LateUpdate, see Component), and in
// LateUpdate for moves and size changes made by others.
//
// A drag that is let go while moving coasts on: the content keeps the speed it had, slowing by
// kDecelerationRate per second, until it is slower than kStopSpeed or meets an edge (frames are
// asked for while it coasts). On a vertical scroll view Home and End show the top and the end,
// Page Up and Page Down move by a viewport less one step of the wheel.
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler,
                   public IKeyHandler {
public:
    // Layout units the content moves per wheel step.
    static constexpr float kDefaultScrollSensitivity = 20.0f;
    // The share of its speed a coasting content keeps after one second.
    static constexpr float kDecelerationRate = 0.135f;
    // Layout units per second below which coasting stops.
    static constexpr float kStopSpeed = 10.0f;

    ScrollRect() = default;
    // A copy has the settings; Instantiate then gives it the (remapped) viewport, content and
    // bound handlers. Run-time listeners are not copied.
    ScrollRect(const ScrollRect& other);
    std::unique_ptr<Component> Clone() const override;
    void DeclareReferences(ReferenceFields& fields) override;
    void OnEnable() override;
    void LateUpdate() override;
    // A resized scroll view (a window resize) clamps and notifies at once, before the frame's
    // LateUpdate, so a list laid out there sees the clamped position.
    void OnRectTransformDimensionsChange() override;

    // --- parts and settings
    RectTransform* GetContent() const { return content; }
    void SetContent(RectTransform* value);
    // The viewport set, or null (the scroll view's own rectangle is used).
    RectTransform* GetViewport() const { return viewport; }
    void SetViewport(RectTransform* value) { viewport = value; }
    bool IsHorizontal() const { return horizontal; }
    void SetHorizontal(bool value) { horizontal = value; }
    bool IsVertical() const { return vertical; }
    void SetVertical(bool value) { vertical = value; }
    float GetScrollSensitivity() const { return scrollSensitivity; }
    void SetScrollSensitivity(float value) { scrollSensitivity = value; }

    // --- position
    // (0, 0) without content.
    Vector2 GetNormalizedPosition() const;
    // The viewport's size and the content's (at least the viewport's), in the viewport's space.
    Vector2 GetViewSize() const { return ViewBounds().Size(); }
    Vector2 GetContentSize() const { return content != nullptr ? ContentBounds().Size() : GetViewSize(); }
    // Moves the content to a normalised position (each component clamped to 0..1).
    void SetNormalizedPosition(Vector2 value);
    bool IsDragging() const { return dragging; }
    // The coasting speed in layout units per second (0 at rest).
    Vector2 GetVelocity() const { return velocity; }
    // Stops coasting.
    void StopMovement() { velocity = {}; }
    // Moves the content the least that brings the screen rectangle `area` (a part of the
    // content) into the viewport on the axes switched on; an area taller or wider than the
    // viewport shows its top or left edge.
    void ShowScreenRect(const Rect& area);

    // --- pointer input
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    // --- keys (vertical scroll views with hidden content)
    bool TakesKey(KeyCode key) const override;
    void OnKeyPressed(KeyCode key) override;

    Event<Vector2> onValueChanged;

private:
    // An axis-aligned box in the viewport's space.
    struct Bounds {
        Vector2 min;
        Vector2 max;
        Vector2 Size() const { return max - min; }
    };
    // What the last notification saw; a difference means the content moved or resized.
    struct Observed {
        Vector2 position;
        Vector2 contentSize;
        Vector2 viewSize;
        bool operator==(const Observed& other) const = default;
    };

    RectTransform& View() const;
    Bounds ViewBounds() const;
    // The content's bounds in the viewport's space, widened to at least the viewport's size
    // about the content's pivot.
    Bounds ContentBounds() const;
    // A movement in the viewport's space, expressed in the space of the content's parent.
    Vector2 ToContentParent(Vector2 viewDelta) const;
    // Places the content at `position` (anchored) on the switched-on axes, clamps, notifies.
    void MoveContentTo(Vector2 position);
    // Moves the content back over the viewport on the switched-on axes.
    void Clamp();
    // Clamps unless dragging, then notifies if the content moved or resized.
    void Settle();
    Observed Observe() const;
    void NotifyIfMoved();
    // While dragging, follows the content's speed; after, coasts and slows down.
    void Coast();
    // The content's height hidden behind the viewport (0 when it fits).
    float HiddenHeight() const;

    // --- parts and settings
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;
    bool horizontal = true;
    bool vertical = true;
    float scrollSensitivity = kDefaultScrollSensitivity;
    // --- drag state
    bool dragging = false;
    Vector2 pointerStart;
    Vector2 contentStart;
    // --- coasting
    Vector2 velocity;
    Vector2 lastPosition;  // the content's position at the last frame's end
    // --- notifications
    Observed observed;
};

}  // namespace engine

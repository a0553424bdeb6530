/*
 * Scrolls a content rectangle behind a viewport by drag, wheel, keys or code, and keeps it against
 * the viewport's edges. Movements are worked out in the view's space, converted by ToContentParent
 * and mostly applied by MoveContentTo, which clamps and notifies. A drag runs from OnBeginDrag
 * through OnDrag to OnEndDrag; meanwhile LateUpdate measures its speed, which Coast then uses up
 * after the release. Settle picks up moves and size changes made elsewhere. The private helpers
 * that use the content do not check it for null, so their callers must.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/scene/Time.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// Differences below this are float noise, not a position outside the viewport.
constexpr float kClampTolerance = 0.001f;

}  // namespace

// Viewport, content and handlers are left to DeclareReferences, and a drag or coast in progress is
// not carried over.
ScrollRect::ScrollRect(const ScrollRect& other)
    : Component(other),
      horizontal(other.horizontal),
      vertical(other.vertical),
      scrollSensitivity(other.scrollSensitivity)
{
}

std::unique_ptr<Component> ScrollRect::Clone() const
{
    return std::make_unique<ScrollRect>(*this);
}

void ScrollRect::DeclareReferences(ReferenceFields& fields)
{
    fields.Field("viewport", &ScrollRect::GetViewport, &ScrollRect::SetViewport);
    fields.Field("content", &ScrollRect::GetContent, &ScrollRect::SetContent);
    fields.Handlers("onValueChanged", &ScrollRect::onValueChanged);
}

void ScrollRect::OnEnable()
{
    if (content != nullptr) {
        // This is the baseline for NotifyIfMoved, so the state found on enabling is not reported
        // as a move.
        observed = Observe();
    }
}

void ScrollRect::SetContent(RectTransform* value)
{
    content = value;
    if (content != nullptr) {
        observed = Observe();
    }
}

void ScrollRect::LateUpdate()
{
    // The order lets Settle see the coasted position. It runs without a coast too, to catch
    // content that other code moved or resized.
    Coast();
    Settle();
}

void ScrollRect::Coast()
{
    if (content == nullptr) {
        return;
    }
    const float delta = Time::DeltaTime();
    const Vector2 position = content->GetAnchoredPosition();
    if (dragging) {
        // The speed of the last frames, smoothed, is what a release takes along.
        if (delta > 0.0f) {
            const Vector2 now = (position - lastPosition) * (1.0f / delta);
            // Moves a part of the way to the newest speed: with a delta of 0.02 the part is 0.2,
            // so from 0 towards 500 gives 100. The cap at 1 stops frames longer than 0.1 seconds
            // from overshooting.
            velocity = velocity + (now - velocity) * std::min(1.0f, delta * 10.0f);
        }
        lastPosition = position;
        return;
    }
    lastPosition = position;
    if (velocity.x == 0.0f && velocity.y == 0.0f) {
        return;
    }
    // The rate is what remains after one second. Raising it to delta makes the decay independent
    // of the frame rate: two frames of 0.01 slow it as much as one of 0.02.
    velocity = velocity * std::pow(kDecelerationRate, delta);
    if (!horizontal) {
        velocity.x = 0.0f;
    }
    if (!vertical) {
        velocity.y = 0.0f;
    }
    if (std::abs(velocity.x) < kStopSpeed && std::abs(velocity.y) < kStopSpeed) {
        velocity = {};
        return;
    }
    MoveContentTo(position + velocity * delta);
    const Vector2 moved = content->GetAnchoredPosition() - position;
    // At an edge the clamp holds it back: the coast ends there.
    for (int axis = 0; axis < 2; ++axis) {
        // Less than half of the expected step means the clamp cut it: at speed 600 and delta 0.02
        // the step is 12, so a move of 5 stops this axis. The other axis may go on.
        if (std::abs(moved[axis]) < std::abs(velocity[axis] * delta) * 0.5f) {
            velocity[axis] = 0.0f;
        }
    }
    lastPosition = content->GetAnchoredPosition();
    RequestNextFrame();
}

void ScrollRect::OnRectTransformDimensionsChange()
{
    Settle();
}

void ScrollRect::Settle()
{
    if (content == nullptr) {
        return;
    }
    // During a drag the clamping is left to MoveContentTo, which OnDrag calls.
    if (!dragging) {
        Clamp();
    }
    NotifyIfMoved();
}

// On each axis 0 shows the content's left or bottom end and 1 its right or top end. With content
// 300 high in a view of 100, 200 are hidden; a view starting 150 above the content's bottom gives
// 0.75.
Vector2 ScrollRect::GetNormalizedPosition() const
{
    if (content == nullptr) {
        return {};
    }
    const Bounds view = ViewBounds();
    const Bounds bounds = ContentBounds();
    Vector2 normalized;
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = bounds.Size()[axis] - view.Size()[axis];
        // With nothing hidden the division would be by zero or by noise, so the result is 1 or 0,
        // depending on whether the content starts clearly before the view.
        if (hidden <= kClampTolerance) {
            normalized[axis] = view.min[axis] > bounds.min[axis] + kClampTolerance ? 1.0f : 0.0f;
        } else {
            normalized[axis] = std::clamp((view.min[axis] - bounds.min[axis]) / hidden, 0.0f, 1.0f);
        }
    }
    return normalized;
}

// The inverse of GetNormalizedPosition. For a view from 0, 200 hidden and a content bottom at -50,
// the value 1 gives a delta of -150 and puts the bottom at -200. Unlike MoveContentTo, it also
// moves an axis whose scrolling is off.
void ScrollRect::SetNormalizedPosition(Vector2 value)
{
    if (content == nullptr) {
        return;
    }
    const Bounds view = ViewBounds();
    const Bounds bounds = ContentBounds();
    Vector2 delta;
    for (int axis = 0; axis < 2; ++axis) {
        // std::clamp lets NaN through, and it would then end up in the content's position.
        const float v = std::isnan(value[axis]) ? 0.0f : std::clamp(value[axis], 0.0f, 1.0f);
        const float hidden = bounds.Size()[axis] - view.Size()[axis];
        delta[axis] = view.min[axis] - v * hidden - bounds.min[axis];
    }
    content->SetAnchoredPosition(content->GetAnchoredPosition() + ToContentParent(delta));
    Clamp();
    NotifyIfMoved();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData)
{
    if (content == nullptr) {
        return;
    }
    // The content keeps to the point where it was grabbed, threshold included.
    dragging = true;
    velocity = {};
    pointerStart = View().ScreenPointToLocalPoint(eventData.pressPosition);
    contentStart = content->GetAnchoredPosition();
    lastPosition = contentStart;
}

void ScrollRect::OnDrag(PointerEventData& eventData)
{
    if (!dragging || content == nullptr) {
        return;
    }
    const Vector2 pointer = View().ScreenPointToLocalPoint(eventData.position);
    // Counted from the grab and not added up per event, so movement lost at an edge is not lost
    // for good: a pointer 30 past the edge must come back those 30 before the content follows.
    MoveContentTo(contentStart + ToContentParent(pointer - pointerStart));
}

void ScrollRect::OnEndDrag(PointerEventData& /*eventData*/)
{
    dragging = false;
    RequestNextFrame();  // the coast starts
}

void ScrollRect::OnScroll(PointerEventData& eventData)
{
    if (content == nullptr) {
        return;
    }
    velocity = {};
    // The wheel turned away from the user shows what lies above: the content moves down.
    Vector2 delta{eventData.scrollDelta.x, -eventData.scrollDelta.y};
    if (vertical && !horizontal) {
        // With one scrolling axis the larger component drives it, so a sideways wheel movement of
        // 3 also scrolls a vertical list by 3 steps.
        delta = {0.0f, std::abs(delta.x) > std::abs(delta.y) ? delta.x : delta.y};
    } else if (horizontal && !vertical) {
        delta = {std::abs(delta.y) > std::abs(delta.x) ? delta.y : delta.x, 0.0f};
    }
    MoveContentTo(content->GetAnchoredPosition() + ToContentParent(delta * scrollSensitivity));
}

void ScrollRect::ShowScreenRect(const Rect& area)
{
    if (content == nullptr) {
        return;
    }
    velocity = {};
    const Rect view = Graphic::ScreenBoundsOf(View());
    // How far the area must move on one axis (screen units) to lie inside the view, the leading
    // edge (left, top) first when it does not fit.
    const auto shift = [](float min, float max, float viewMin, float viewMax, bool topFirst) {
        // In a view from 0 to 100, an area from 90 to 130 moves by -30. One from -50 to 120 does
        // not fit, so vertically it moves by -20, which brings its top to the view's top.
        if (max - min > viewMax - viewMin) {
            return topFirst ? viewMax - max : viewMin - min;
        }
        if (min < viewMin) {
            return viewMin - min;
        }
        return max > viewMax ? viewMax - max : 0.0f;
    };
    const Vector2 delta{horizontal ? shift(area.XMin(), area.XMax(), view.XMin(), view.XMax(), false) : 0.0f,
                        vertical ? shift(area.YMin(), area.YMax(), view.YMin(), view.YMax(), true) : 0.0f};
    if (delta.x != 0.0f || delta.y != 0.0f) {
        MoveContentTo(content->GetAnchoredPosition() + ToContentParent(delta));
    }
}

bool ScrollRect::TakesKey(KeyCode key) const
{
    const bool paging =
        key == KeyCode::Home || key == KeyCode::End || key == KeyCode::PageUp || key == KeyCode::PageDown;
    // OnKeyPressed uses the content unchecked and relies on this test having passed. When nothing
    // is hidden, the key is left for another handler.
    return paging && vertical && content != nullptr && HiddenHeight() > kClampTolerance;
}

void ScrollRect::OnKeyPressed(KeyCode key)
{
    velocity = {};
    // A page is the view's height less one scroll step, so some content stays in sight, but at
    // least one step: with a step of 40, a view of 300 pages by 260 and one of 60 by 40.
    const float page = std::max(ViewBounds().Size().y - scrollSensitivity, scrollSensitivity);
    const Vector2 position = content->GetAnchoredPosition();
    switch (key) {
        case KeyCode::Home:
            // The current x is passed back because SetNormalizedPosition sets both axes.
            SetNormalizedPosition({GetNormalizedPosition().x, 1.0f});
            break;
        case KeyCode::End:
            SetNormalizedPosition({GetNormalizedPosition().x, 0.0f});
            break;
        case KeyCode::PageUp:
            // Moving the content down brings what lies above it into view.
            MoveContentTo(position + ToContentParent({0.0f, -page}));
            break;
        case KeyCode::PageDown:
            MoveContentTo(position + ToContentParent({0.0f, page}));
            break;
        default:
            break;
    }
}

float ScrollRect::HiddenHeight() const
{
    return std::max(0.0f, ContentBounds().Size().y - ViewBounds().Size().y);
}

// Without a viewport the object's own rectangle serves as the view.
RectTransform& ScrollRect::View() const
{
    return viewport != nullptr ? *viewport : GetRectTransform();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const
{
    const Rect rect = View().GetRect();
    return Bounds{rect.Position(), {rect.XMax(), rect.YMax()}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const
{
    const RectTransform& view = View();
    Bounds bounds;
    bool first = true;
    // The corners are taken through world space into the view's, so the box encloses the content
    // even when it is scaled or rotated.
    for (const Vector3& corner : content->GetWorldCorners()) {
        const Vector2 point = view.InverseTransformPoint(corner).XY();
        // The first corner starts the box; starting from a default one would pull other points
        // into it.
        if (first) {
            bounds = Bounds{point, point};
            first = false;
        }
        bounds.min = {std::min(bounds.min.x, point.x), std::min(bounds.min.y, point.y)};
        bounds.max = {std::max(bounds.max.x, point.x), std::max(bounds.max.y, point.y)};
    }
    const Vector2 viewSize = ViewBounds().Size();
    const Vector2 pivot = content->GetPivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = viewSize[axis] - bounds.Size()[axis];
        // Content smaller than the view is padded to the view's size, shared out by its pivot, so
        // Clamp has one resting place for it. For content 40 high in a view of 100 with pivot y 1,
        // the 60 go below and its top rests at the view's top; 0.5 centres it.
        if (excess > 0.0f) {
            bounds.min[axis] -= excess * pivot[axis];
            bounds.max[axis] = bounds.min[axis] + viewSize[axis];
        }
    }
    return bounds;
}

// Converts two points and subtracts them, so the positions of both spaces cancel and scale and
// rotation remain: 10 units in a view scaled by 2 become 20 in an unscaled parent. Without a
// parent the result is in world units.
Vector2 ScrollRect::ToContentParent(Vector2 viewDelta) const
{
    const RectTransform& view = View();
    const Vector3 from = view.TransformPoint(Vector3{});
    const Vector3 to = view.TransformPoint(Vector3(viewDelta));
    const GameObject* parent = content->GetGameObject().GetParent();
    if (parent == nullptr) {
        return (to - from).XY();
    }
    const RectTransform& space = parent->GetRectTransform();
    return (space.InverseTransformPoint(to) - space.InverseTransformPoint(from)).XY();
}

void ScrollRect::MoveContentTo(Vector2 position)
{
    const Vector2 current = content->GetAnchoredPosition();
    // An axis that does not scroll keeps its position, whatever the caller asks for.
    content->SetAnchoredPosition({horizontal ? position.x : current.x, vertical ? position.y : current.y});
    Clamp();
    NotifyIfMoved();
}

void ScrollRect::Clamp()
{
    const Bounds view = ViewBounds();
    const Bounds bounds = ContentBounds();
    Vector2 offset;
    const bool enabled[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabled[axis]) {
            continue;
        }
        // For a view from 0 to 100, content from 20 to 220 leaves a gap at the start and moves by
        // -20; content from -150 to 50 leaves one at the end and moves by 50. The padding in
        // ContentBounds makes one shift per axis enough.
        const float fromMin = view.min[axis] - bounds.min[axis];
        const float fromMax = view.max[axis] - bounds.max[axis];
        if (fromMin < -kClampTolerance) {
            offset[axis] = fromMin;
        } else if (fromMax > kClampTolerance) {
            offset[axis] = fromMax;
        }
    }
    if (offset.x != 0.0f || offset.y != 0.0f) {
        content->SetAnchoredPosition(content->GetAnchoredPosition() + ToContentParent(offset));
    }
}

ScrollRect::Observed ScrollRect::Observe() const
{
    // The sizes are compared as well, since a resize can change the normalized position without
    // moving the content.
    return Observed{content->GetAnchoredPosition(), content->GetSize(), View().GetSize()};
}

void ScrollRect::NotifyIfMoved()
{
    const Observed now = Observe();
    if (now == observed) {
        return;
    }
    // Stored before the listeners run, so that one which scrolls again is compared with this state
    // and the same move is not notified twice.
    observed = now;
    onValueChanged.Invoke(GetNormalizedPosition());
}

}  // namespace engine

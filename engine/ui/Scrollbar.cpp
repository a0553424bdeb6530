/*
 * Keeps a handle in step with a scroll view's vertical position and turns presses and drags on the
 * track into scroll positions. LateUpdate carries the view's state to the handle; the pointer
 * methods go the other way, through DepthOf and MoveHandleTo. A press must come before a drag,
 * because it sets the grab offset that the drag subtracts. Depths run down from the track's top
 * while the normalised position runs up, hence the one-minus in both directions.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

std::unique_ptr<Component> Scrollbar::Clone() const
{
    return std::make_unique<Scrollbar>(*this);
}

void Scrollbar::DeclareReferences(ReferenceFields& fields)
{
    fields.Field("scrollRect", &Scrollbar::scrollRect);
    fields.Field("handle", &Scrollbar::handle);
}

void Scrollbar::LateUpdate()
{
    if (scrollRect == nullptr || handle == nullptr) {
        return;
    }
    const float share = scrollRect->GetViewSize().y / std::max(scrollRect->GetContentSize().y, 1.0f);
    const bool fits = share >= 1.0f;
    // Equal flags mean the handle's state is wrong, so SetActive is called only on a change.
    if (handle->GetGameObject().ActiveSelf() == fits) {
        handle->GetGameObject().SetActive(!fits);
    }
    if (fits) {
        return;
    }
    const float length = HandleLength();
    const float track = GetRectTransform().GetRect().height;
    // With a track of 300, a handle of 75 and a position of 0.75, the top lies 0.25 * 225 = 56.25
    // down.
    const float depth = (1.0f - scrollRect->GetNormalizedPosition().y) * (track - length);
    handle->SetAnchoredPosition({handle->GetAnchoredPosition().x, -depth});
    handle->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, length);
}

void Scrollbar::OnPointerDown(PointerEventData& eventData)
{
    if (scrollRect == nullptr || handle == nullptr) {
        return;
    }
    const float depth = DepthOf(eventData.position);
    const float top = -handle->GetAnchoredPosition().y;
    const float length = HandleLength();
    if (depth >= top && depth <= top + length) {
        grabbed = depth - top;
        return;
    }
    grabbed = length / 2.0f;
    MoveHandleTo(depth - grabbed);
}

void Scrollbar::OnBeginDrag(PointerEventData& eventData)
{
    OnDrag(eventData);
}

void Scrollbar::OnDrag(PointerEventData& eventData)
{
    MoveHandleTo(DepthOf(eventData.position) - grabbed);
}

void Scrollbar::OnPointerClick(PointerEventData& /*eventData*/) {}

float Scrollbar::HandleLength() const
{
    const float track = GetRectTransform().GetRect().height;
    const float share = scrollRect->GetViewSize().y / std::max(scrollRect->GetContentSize().y, 1.0f);
    // The lower bound is capped at the track, since std::clamp needs low <= high: a track of 30
    // gets a handle of 30.
    return std::clamp(track * share, std::min(kMinimumHandle, track), track);
}

float Scrollbar::DepthOf(Vector2 screenPoint) const
{
    const Vector2 local = GetRectTransform().ScreenPointToLocalPoint(screenPoint);
    return GetRectTransform().GetRect().YMax() - local.y;
}

void Scrollbar::MoveHandleTo(float depth)
{
    if (scrollRect == nullptr) {
        return;
    }
    const float room = GetRectTransform().GetRect().height - HandleLength();
    if (room <= 0.0f) {
        return;
    }
    // Without this, coasting would carry the view on from the position set below.
    scrollRect->StopMovement();
    const float position = 1.0f - std::clamp(depth / room, 0.0f, 1.0f);
    scrollRect->SetNormalizedPosition({scrollRect->GetNormalizedPosition().x, position});
    LateUpdate();
}

}  // namespace engine

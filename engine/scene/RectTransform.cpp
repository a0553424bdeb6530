/*
 * Computes rectangles and world transforms on demand from the layout settings and the chain of
 * parents. Sizes and anchor points recurse upward through GetParentRect, and points, scales and
 * rotations through ParentRectTransform, until a root ends the walk. Computed results are not
 * stored, so a change to an ancestor shows in the next call, at the cost of another walk. The
 * position, size and rotation setters invert the matching getter and store only local values.
 */
#include "engine/scene/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"

namespace engine {

std::unique_ptr<Component> RectTransform::Clone() const
{
    return std::make_unique<RectTransform>(*this);
}

// Leaves reportedSize alone, whereas Clone copies that too.
void RectTransform::CopyLayoutFrom(const RectTransform& other)
{
    anchorMin = other.anchorMin;
    anchorMax = other.anchorMax;
    pivot = other.pivot;
    anchoredPosition = other.anchoredPosition;
    sizeDelta = other.sizeDelta;
    localZ = other.localZ;
    localScale = other.localScale;
    localRotation = other.localRotation;
}

const RectTransform* RectTransform::ParentRectTransform() const
{
    const GameObject* parent = GetGameObject().GetParent();
    return parent == nullptr ? nullptr : &parent->GetRectTransform();
}

Vector3 RectTransform::GetLocalPosition() const
{
    const Vector2 xy = GetAnchorReferencePoint() + anchoredPosition;
    return {xy.x, xy.y, localZ};
}

void RectTransform::SetLocalPosition(Vector3 value)
{
    // The offset is worked out against the current anchors, pivot and parent rectangle; changing
    // any of these later can move the pivot away from the position set here.
    anchoredPosition = value.XY() - GetAnchorReferencePoint();
    localZ = value.z;
}

Rect RectTransform::GetParentRect() const
{
    const RectTransform* parent = ParentRectTransform();
    return parent == nullptr ? Screen::Bounds() : parent->GetRect();
}

Vector2 RectTransform::GetSize() const
{
    // With a parent 800 wide, anchors at 0.25 and 0.75 and a size delta of -20, the width is 800 *
    // 0.5 - 20 = 380.
    return Vector2::Scale(GetParentRect().Size(), anchorMax - anchorMin) + sizeDelta;
}

Rect RectTransform::GetRect() const
{
    const Vector2 size = GetSize();
    return Rect(Vector2{} - Vector2::Scale(pivot, size), size);
}

Vector2 RectTransform::GetAnchorReferencePoint() const
{
    const Rect parent = GetParentRect();
    // A parent 800 wide with a centred pivot starts at x = -400; anchors 0.25 and 0.75 with pivot
    // 0 lerp to 0.25, giving -400 + 200 = -200.
    return parent.Position() + Vector2::Scale(parent.Size(), Vector2::Lerp(anchorMin, anchorMax, pivot));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    const int i = static_cast<int>(axis);
    // Solves GetSize for the delta: a width of 500 under an 800-wide parent with anchors spanning
    // half of it stores 500 - 400 = 100.
    sizeDelta[i] = size - GetParentRect().Size()[i] * (anchorMax[i] - anchorMin[i]);
}

Vector3 RectTransform::TransformPoint(Vector3 local) const
{
    // Scale comes first, then rotation, then the move to the pivot's place; another order would
    // scale along the parent's axes or swing the offset around.
    const Vector3 inParent = GetLocalPosition() + localRotation * Vector3::Scale(localScale, local);
    const RectTransform* parent = ParentRectTransform();
    return parent == nullptr ? inParent : parent->TransformPoint(inParent);
}

Vector3 RectTransform::InverseTransformPoint(Vector3 world) const
{
    const RectTransform* parent = ParentRectTransform();
    // Ancestors are undone from the root down, then this level's move, rotation and scale, the
    // reverse of TransformPoint.
    const Vector3 inParent = parent == nullptr ? world : parent->InverseTransformPoint(world);
    return Vector3::InverseScale(localRotation.Inverse() * (inParent - GetLocalPosition()), localScale);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const
{
    const Rect r = GetRect();
    return {TransformPoint({r.XMin(), r.YMin()}), TransformPoint({r.XMin(), r.YMax()}),
            TransformPoint({r.XMax(), r.YMax()}), TransformPoint({r.XMax(), r.YMin()})};
}

Vector3 RectTransform::GetPosition() const
{
    // The pivot is the origin of the rectangle's own space, so the zero point maps to it.
    return TransformPoint({});
}

void RectTransform::SetPosition(Vector3 world)
{
    const RectTransform* parent = ParentRectTransform();
    SetLocalPosition(parent == nullptr ? world : parent->InverseTransformPoint(world));
}

Vector3 RectTransform::GetLossyScale() const
{
    const RectTransform* parent = ParentRectTransform();
    // Multiplies the scales axis by axis and ignores rotations, so under a rotated, unevenly
    // scaled parent it only approximates the real stretch.
    return parent == nullptr ? localScale : Vector3::Scale(parent->GetLossyScale(), localScale);
}

void RectTransform::SetLossyScale(Vector3 world)
{
    const RectTransform* parent = ParentRectTransform();
    localScale = parent == nullptr ? world : Vector3::InverseScale(world, parent->GetLossyScale());
}

Quaternion RectTransform::GetRotation() const
{
    const RectTransform* parent = ParentRectTransform();
    return parent == nullptr ? localRotation : parent->GetRotation() * localRotation;
}

void RectTransform::SetRotation(Quaternion world)
{
    const RectTransform* parent = ParentRectTransform();
    // The parent's inverse goes on the left to cancel the left factor in GetRotation; quaternion
    // products depend on order.
    localRotation = parent == nullptr ? world : parent->GetRotation().Inverse() * world;
}

Vector2 RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint) const
{
    return InverseTransformPoint(Vector3(screenPoint)).XY();
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const
{
    return GetRect().Contains(ScreenPointToLocalPoint(screenPoint));
}

}  // namespace engine

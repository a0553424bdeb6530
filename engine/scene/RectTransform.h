#pragma once

#include <array>
#include <memory>

#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

// The layout rectangle every GameObject has. Coordinates are y-up. Its size is
// parentSize * (anchorMax - anchorMin) + sizeDelta; its pivot sits at the anchor reference
// point (the parent rectangle's point lerped between the anchors by the pivot) plus the
// anchored position; in its own space the rectangle is (-pivot * size, size). A root object's
// parent rectangle is the screen (Screen::Bounds), whose space is the world space, so world
// coordinates are screen coordinates. Local scale and rotation apply about the pivot.
class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform() = default;
    std::unique_ptr<Component> Clone() const override;
    // Takes over every layout setting of `other` (anchors, pivot, position, size, scale, rotation).
    void CopyLayoutFrom(const RectTransform& other);

    // --- layout settings
    Vector2 GetAnchorMin() const { return anchorMin; }
    void SetAnchorMin(Vector2 value) { anchorMin = value; }
    Vector2 GetAnchorMax() const { return anchorMax; }
    void SetAnchorMax(Vector2 value) { anchorMax = value; }
    Vector2 GetPivot() const { return pivot; }
    void SetPivot(Vector2 value) { pivot = value; }
    // The pivot's offset from the anchor reference point.
    Vector2 GetAnchoredPosition() const { return anchoredPosition; }
    void SetAnchoredPosition(Vector2 value) { anchoredPosition = value; }
    // The size beyond the part of the parent's size that the anchors span.
    Vector2 GetSizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vector2 value) { sizeDelta = value; }
    Vector3 GetLocalScale() const { return localScale; }
    void SetLocalScale(Vector3 value) { localScale = value; }
    Quaternion GetLocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion value) { localRotation = value; }
    // The pivot's position in the parent's space (its x and y follow the anchored position).
    Vector3 GetLocalPosition() const;
    // Moves the pivot to `value` in the parent's space (changes the anchored position).
    void SetLocalPosition(Vector3 value);

    // --- computed rectangle
    // The rectangle in its own space: (-pivot * size, size).
    Rect GetRect() const;
    Vector2 GetSize() const;
    // The parent's rectangle in the parent's space (the screen for a root).
    Rect GetParentRect() const;
    // The anchor reference point in the parent's space.
    Vector2 GetAnchorReferencePoint() const;
    // Sets the size along one axis, keeping the anchors (changes the size delta).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // --- world space (screen space)
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The pivot in world space.
    Vector3 GetPosition() const;
    // Moves the pivot to a world position.
    void SetPosition(Vector3 world);
    Vector3 GetLossyScale() const;
    Quaternion GetRotation() const;
    void SetRotation(Quaternion world);
    void SetLossyScale(Vector3 world);
    // A point of this rectangle's space in world space, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // A screen point in this rectangle's space (x and y).
    Vector2 ScreenPointToLocalPoint(Vector2 screenPoint) const;
    // Whether a screen point lies on the rectangle (edges included).
    bool ContainsScreenPoint(Vector2 screenPoint) const;

private:
    friend class Scene;

    const RectTransform* ParentRectTransform() const;

    // --- layout settings
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100.0f, 100.0f};
    float localZ = 0.0f;
    Vector3 localScale = Vector3::One();
    Quaternion localRotation = Quaternion::Identity();
    // --- dimension change reports
    Vector2 reportedSize{};
};

}  // namespace engine

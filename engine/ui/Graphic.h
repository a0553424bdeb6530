#pragma once

#include <optional>

#include "engine/input/IRaycastTarget.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

// A component that draws in its object's layout rectangle (labels, pictures): a colour and
// whether pointer input can hit it. The colour a renderer uses is the colour with its alpha
// multiplied by the opacity of the canvas groups above; drawing and hits are clipped to the
// masks above.
class Graphic : public Component, public IRaycastTarget {
public:
    // --- drawing
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    // The colour to draw with: the colour, its alpha times the canvas groups' opacity.
    Color GetDrawColor() const;
    // The rectangle drawing is clipped to (the masks above, in screen space), or absent.
    std::optional<Rect> GetClipRect() const;
    // The layout rectangle's bounds in screen space.
    Rect GetScreenRect() const;
    // The screen bounds of any layout rectangle (the box around its world corners).
    static Rect ScreenBoundsOf(const RectTransform& rect);

    // --- pointer input
    bool IsRaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool value) { raycastTarget = value; }
    // Whether a screen point hits this graphic: on its rectangle and inside every mask above.
    virtual bool Raycast(Vector2 screenPoint) const;
    // A hit: a raycast target that the point hits.
    bool IsHitBy(Vector2 screenPoint) const override { return raycastTarget && Raycast(screenPoint); }

protected:
    Graphic() = default;
    Graphic(const Graphic& other) = default;

private:
    Color color;
    bool raycastTarget = true;
};

}  // namespace engine

#pragma once

#include <optional>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

// Clips the drawing and the pointer hits of its object's subtree to the object's layout
// rectangle (a scroll view's viewport). Masks nest: what lies below several is clipped by all.
class Mask : public Component {
public:
    std::unique_ptr<Component> Clone() const override;

    // The intersection of the screen bounds of the masks on `object` and its ancestors, or
    // absent when none clips it. An empty intersection has zero width or height.
    static std::optional<Rect> ClipRect(const GameObject& object);
    // Whether every mask on `object` and its ancestors contains the screen point.
    static bool IsVisibleAt(const GameObject& object, Vector2 screenPoint);
};

}  // namespace engine

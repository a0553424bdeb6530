#pragma once

#include "engine/math/Vector2.h"

namespace engine {

// A component that takes part in the pointer's hit test: a graphic that the pointer can hit,
// or a group setting that keeps the pointer from everything below it. The event system asks
// every one on an object first whether the subtree may be hit at all, then whether the point
// hits the object.
class IRaycastTarget {
public:
    virtual ~IRaycastTarget() = default;

    // Whether the pointer may hit this object and the objects below it.
    virtual bool LetsRaycastsThrough() const { return true; }
    // Whether the screen point hits this object.
    virtual bool IsHitBy(Vector2 /*screenPoint*/) const { return false; }
};

}  // namespace engine

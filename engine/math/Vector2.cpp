/*
 * Computes a squared distance without a square root; compare it with squared limits.
 */
#include "engine/math/Vector2.h"

namespace engine {

float Vector2::SqrDistance(Vector2 a, Vector2 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace engine

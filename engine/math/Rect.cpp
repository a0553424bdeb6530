/*
 * Tests against a rectangle's edges: (0, 0, 10, 10) contains x = 10 but does not overlap a
 * rectangle starting there.
 */
#include "engine/math/Rect.h"

namespace engine {

bool Rect::Contains(Vector2 point) const
{
    return point.x >= XMin() && point.x <= XMax() && point.y >= YMin() && point.y <= YMax();
}

bool Rect::Overlaps(const Rect& other) const
{
    return other.XMax() > XMin() && XMax() > other.XMin() && other.YMax() > YMin() && YMax() > other.YMin();
}

}  // namespace engine

/*
 * Works out how a graphic appears and is hit from its own settings and its ancestors: canvas
 * groups scale its alpha, masks limit its drawing and its hits.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"

namespace engine {

Color Graphic::GetDrawColor() const
{
    Color drawn = color;
    drawn.a *= CanvasGroup::EffectiveAlpha(GetGameObject());
    return drawn;
}

std::optional<Rect> Graphic::GetClipRect() const
{
    return Mask::ClipRect(GetGameObject());
}

Rect Graphic::GetScreenRect() const
{
    return ScreenBoundsOf(GetRectTransform());
}

Rect Graphic::ScreenBoundsOf(const RectTransform& rect)
{
    const auto corners = rect.GetWorldCorners();
    // Starting from a real corner keeps the origin out of the box. Corners (5,0), (10,5), (5,10)
    // and (0,5) of a turned square give position (0,0) and size 10 by 10.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vector3& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool Graphic::Raycast(Vector2 screenPoint) const
{
    return GetRectTransform().ContainsScreenPoint(screenPoint) &&
           Mask::IsVisibleAt(GetGameObject(), screenPoint);
}

}  // namespace engine

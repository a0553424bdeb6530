/*
 * Works out clipping by walking from an object up through its ancestors and testing the masks on
 * the way. ClipRect narrows a rectangle by the screen bounds of each mask it meets, while
 * IsVisibleAt tests a point against the masks' own rectangles.
 */
#include "engine/ui/Mask.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Graphic.h"

namespace engine {

std::unique_ptr<Component> Mask::Clone() const
{
    return std::make_unique<Mask>(*this);
}

std::optional<Rect> Mask::ClipRect(const GameObject& object)
{
    std::optional<Rect> clip;
    object.VisitComponentsInParent(true, [&clip](Component& component) {
        if (dynamic_cast<Mask*>(&component) != nullptr) {
            const Rect bounds = Graphic::ScreenBoundsOf(component.GetRectTransform());
            if (!clip) {
                clip = bounds;
            } else {
                const float minX = std::max(clip->XMin(), bounds.XMin());
                const float minY = std::max(clip->YMin(), bounds.YMin());
                // Keeps the size from going negative: for masks spanning 0 to 10 and 20 to 30,
                // minX is 20 and maxX becomes 20, so the width is 0 and not -10.
                const float maxX = std::max(minX, std::min(clip->XMax(), bounds.XMax()));
                const float maxY = std::max(minY, std::min(clip->YMax(), bounds.YMax()));
                clip = Rect(minX, minY, maxX - minX, maxY - minY);
            }
        }
        return true;
    });
    return clip;
}

bool Mask::IsVisibleAt(const GameObject& object, Vector2 screenPoint)
{
    bool visible = true;
    object.VisitComponentsInParent(true, [&visible, screenPoint](Component& component) {
        if (dynamic_cast<Mask*>(&component) != nullptr &&
            !component.GetRectTransform().ContainsScreenPoint(screenPoint)) {
            visible = false;
        }
        // The first mask that misses the point ends the walk.
        return visible;
    });
    return visible;
}

}  // namespace engine

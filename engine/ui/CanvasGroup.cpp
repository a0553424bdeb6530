/*
 * Keeps a group's opacity within 0..1 and multiplies the opacities up the hierarchy, so one group
 * at 0 hides everything below.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine {

std::unique_ptr<Component> CanvasGroup::Clone() const
{
    return std::make_unique<CanvasGroup>(*this);
}

void CanvasGroup::SetAlpha(float value)
{
    // NaN is caught first because std::clamp would return it unchanged.
    alpha = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

float CanvasGroup::EffectiveAlpha(const GameObject& object)
{
    float product = 1.0f;
    object.VisitComponentsInParent(true, [&product](Component& component) {
        if (auto* group = dynamic_cast<CanvasGroup*>(&component)) {
            product *= group->alpha;
        }
        return true;
    });
    return product;
}

}  // namespace engine

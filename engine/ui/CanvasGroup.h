#pragma once

#include "engine/input/IRaycastTarget.h"
#include "engine/scene/Component.h"

namespace engine {

// Settings for a whole subtree: an opacity that multiplies down into every graphic below
// (nested groups multiply), and whether pointer input may hit the graphics below.
class CanvasGroup : public Component, public IRaycastTarget {
public:
    std::unique_ptr<Component> Clone() const override;

    // The opacity, 0..1 (values outside are clamped).
    float GetAlpha() const { return alpha; }
    void SetAlpha(float value);
    // Whether the graphics of the subtree can be hit by pointer input.
    bool GetBlocksRaycasts() const { return blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts = value; }
    // The pointer reaches the subtree only while the group blocks raycasts (takes them).
    bool LetsRaycastsThrough() const override { return blocksRaycasts; }

    // The product of the opacities of the groups on `object` and its ancestors.
    static float EffectiveAlpha(const GameObject& object);

private:
    float alpha = 1.0f;
    bool blocksRaycasts = true;
};

}  // namespace engine

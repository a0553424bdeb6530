#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class ComponentRegistry;
class Image;
}  // namespace engine

// The current role's head picture in a screen layout: up to seven picture slots, slot i showing
// head part i of GameData's avatar, the packaged picture "head/<resId>" of its head image row,
// or the empty sprite when the part has no row. Refreshed each time it becomes visible.
class GameHeadIcon : public engine::Component {
public:
    // Registers the type "GameHeadIcon" with its layout settings "headParts" (a list of objects
    // paths of objects with a picture; null leaves a slot empty) and "emptySprite" (a sprite path).
    static void Register(engine::ComponentRegistry& registry);

    void OnEnable() override;
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;

    // Shows the current role's head parts.
    void Refresh();

    // Slot i shows part i; at most 7 slots, null slots are skipped.
    std::vector<engine::Image*> headParts;
    // Shown for a part that has no head image row.
    std::string emptySprite;
};

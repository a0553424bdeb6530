#pragma once

#include <memory>

#include "engine/input/IPointerClickHandler.h"
#include "engine/scene/Component.h"

namespace engine {
class ComponentRegistry;
}

// Tap handling on the main screen's log view: a tap (the pointer moved less than 6 units
// between press and release) is a next-year press of the main screen above; a longer movement is
// a scroll.
class GameMainChatView : public engine::Component, public engine::IPointerClickHandler {
public:
    // The squared movement below which a release still counts as a tap.
    static constexpr float kTapSquaredDistance = 36.0f;

    // Registers the type "GameMainChatView" (no settings).
    static void Register(engine::ComponentRegistry& registry);

    std::unique_ptr<engine::Component> Clone() const override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
};

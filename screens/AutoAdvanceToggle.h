#pragma once

#include <memory>

#include "engine/scene/Component.h"

namespace engine {
class ComponentRegistry;
class Toggle;
}  // namespace engine

// The main screen's auto-advance switch, for long lives: while the toggle on its object is on,
// it presses the next-year button of the main screen above it a few times a second. It switches itself off
// when an event opens its options (the player chooses), when the life ends, and when the screen is left.
class AutoAdvanceToggle : public engine::Component {
public:
    // Seconds between two presses.
    static constexpr float kDefaultInterval = 0.25f;

    // Registers the type "AutoAdvanceToggle" with its layout setting "interval" (seconds).
    static void Register(engine::ComponentRegistry& registry);

    AutoAdvanceToggle() = default;
    // A copy has the interval; the toggle found and the time waited belong to the original.
    AutoAdvanceToggle(const AutoAdvanceToggle& other);
    std::unique_ptr<engine::Component> Clone() const override;
    void OnDisable() override;
    // While on: one press each interval, and off when the press opened options or ended the life.
    void Update() override;

    float interval = kDefaultInterval;

private:
    engine::Toggle* Switch();
    // Whether pressing on would be wrong: no main screen above, options are open or the life is
    // over.
    bool MustStop() const;

    engine::Toggle* mToggle = nullptr;
    float waited = 0.0f;
};

#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class Toggle;

// A set of toggles of which at most one is on: turning one on turns the others off. With
// allowSwitchOff, clicking the toggle that is on turns it off; without, it stays on. A toggle
// stays in its group while it is inactive (only SetGroup or its destruction takes it out), so
// turning on a toggle still turns off a hidden one, and an inactive toggle that is on counts in
// ActiveToggles and AnyTogglesOn.
class ToggleGroup : public Component {
public:
    ToggleGroup() = default;
    // A copy starts without toggles; copied toggles join it when remapped.
    ToggleGroup(const ToggleGroup& other);
    ~ToggleGroup() override;
    std::unique_ptr<Component> Clone() const override;

    bool IsAllowSwitchOff() const { return allowSwitchOff; }
    void SetAllowSwitchOff(bool value) { allowSwitchOff = value; }

    // The toggles of the group, in the order they joined.
    const std::vector<Toggle*>& GetToggles() const { return toggles; }
    // The toggles that are on, in the order they joined.
    std::vector<Toggle*> ActiveToggles() const;
    bool AnyTogglesOn() const;
    // Turns every toggle off (each notified unless `notify` is false).
    void SetAllTogglesOff(bool notify = true);
    // Turns every toggle but `toggle` off (each notified unless `notify` is false).
    void NotifyToggleOn(Toggle& toggle, bool notify = true);

private:
    friend class Toggle;

    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);

    bool allowSwitchOff = false;
    std::vector<Toggle*> toggles;
};

}  // namespace engine

/*
 * Keeps the list of member toggles and turns the others off when one goes on. Toggles enter and
 * leave through Register and Unregister, and their Set calls NotifyToggleOn. The list holds plain
 * pointers and owns none of them.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

ToggleGroup::ToggleGroup(const ToggleGroup& other) : Component(other), allowSwitchOff(other.allowSwitchOff) {}

ToggleGroup::~ToggleGroup()
{
    for (Toggle* toggle : toggles) {
        // Keeps a toggle that outlives the group from calling Unregister on it later.
        toggle->group = nullptr;
    }
}

std::unique_ptr<Component> ToggleGroup::Clone() const
{
    return std::make_unique<ToggleGroup>(*this);
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> on;
    for (Toggle* toggle : toggles) {
        if (toggle->IsOn()) {
            on.push_back(toggle);
        }
    }
    return on;
}

bool ToggleGroup::AnyTogglesOn() const
{
    return std::any_of(toggles.begin(), toggles.end(), [](const Toggle* toggle) { return toggle->IsOn(); });
}

void ToggleGroup::SetAllTogglesOff(bool notify)
{
    // Set can run listeners that join or leave the group, so the loop walks a copy.
    const std::vector<Toggle*> members = toggles;
    for (Toggle* toggle : members) {
        toggle->Set(false, notify);
    }
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify)
{
    const std::vector<Toggle*> members = toggles;
    for (Toggle* other : members) {
        if (other != &toggle) {
            // Turning off does not call back into NotifyToggleOn, so this cannot recurse.
            other->Set(false, notify);
        }
    }
}

void ToggleGroup::Register(Toggle& toggle)
{
    if (std::find(toggles.begin(), toggles.end(), &toggle) == toggles.end()) {
        toggles.push_back(&toggle);
    }
}

void ToggleGroup::Unregister(Toggle& toggle)
{
    toggles.erase(std::remove(toggles.begin(), toggles.end(), &toggle), toggles.end());
}

}  // namespace engine

#pragma once

#include <memory>

#include "engine/input/IKeyHandler.h"
#include "engine/scene/Component.h"

class GameMain;

namespace engine {
class ComponentRegistry;
}

// The digit keys of the main screen: while an event's options are open, 1 to 9 click them in
// the order the event's text shows them, as a click on the option's link would.
class OptionKeys : public engine::Component, public engine::IKeyHandler {
public:
    // Registers the type "OptionKeys" (placed on the main screen's object).
    static void Register(engine::ComponentRegistry& registry);

    std::unique_ptr<engine::Component> Clone() const override;
    // A digit no higher than the number of open options.
    bool TakesKey(engine::KeyCode key) const override;
    // Clicks that option.
    void OnKeyPressed(engine::KeyCode key) override;

private:
    // The option group the digit names (1: the first in the text), or 0 for none.
    int OptionOf(engine::KeyCode key) const;
    GameMain* Main() const;
};

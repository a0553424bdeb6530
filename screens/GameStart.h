#pragma once

#include <memory>

#include "screens/GameScreen.h"

namespace engine {
class ComponentRegistry;
}

// The start screen. Each time it becomes visible it asks the top-level controller to start the
// configuration download; its start button leads to role creation.
class GameStart : public GameScreen {
public:
    // Registers the type "GameStart" (no settings).
    static void Register(engine::ComponentRegistry& registry);

    std::unique_ptr<engine::Component> Clone() const override;
    // Becoming visible starts a configuration download.
    void OnEnable() override;

    // The start button: on to role creation.
    void OnStartGameClicked();
};

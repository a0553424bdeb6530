#pragma once

#include <memory>

#include "engine/scene/Component.h"

namespace engine {
class ComponentRegistry;
}

// The start screen. Each time it becomes visible it asks the top-level controller to start the
// configuration download; its start button leads to role creation.
class GameStart : public engine::Component {
public:
    // Registers the type "GameStart" (no settings).
    static void Register(engine::ComponentRegistry& registry);

    std::unique_ptr<engine::Component> Clone() const override;
    // Becoming visible starts a configuration download.
    void OnEnable() override;

    // Makes the screen visible / invisible.
    void Show();
    void Hide();
    // The start button: on to role creation.
    void OnStartGameClicked();
};

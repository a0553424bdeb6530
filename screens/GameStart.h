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
    void DeclareReferences(engine::ReferenceFields& fields) override;
    // Becoming visible starts a configuration download, and shows the continue button while a
    // kept life can be continued.
    void OnEnable() override;

    // The start button: on to role creation.
    void OnStartGameClicked();
    // The continue button: the kept life on the main screen.
    void OnContinueClicked();

    // The continue button's object (shown only while a kept life exists).
    engine::GameObject* continueButton = nullptr;
};

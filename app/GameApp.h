#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"

class GameMain;

namespace engine {
class ComponentRegistry;
}

// The top-level controller: the single component that holds the game's screens and switches
// between them, one show method per screen, each showing its screen and hiding the others. When
// the engine creates it, it becomes Instance() and loads the configuration. The rules reach the
// main screen through GameApp::Instance()->gameMain, in the window and in the simulator alike:
// ShowGameMain hands that screen to the role model before showing it.
class GameApp : public engine::Component {
public:
    // The controller, or null before one has been created.
    static GameApp* Instance();

    // Registers the type "GameApp"; its layout settings are its references (the screens it
    // switches between).
    static void Register(engine::ComponentRegistry& registry);

    GameApp() = default;
    ~GameApp() override;

    // Engine hooks: creation makes this the instance and loads the configuration from the
    // loader's source (the event groups are rebuilt as the load's last step).
    void Awake() override;
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;

    // Shows the main screen and hides the others.
    void ShowGameMain();
    // Shows the game-over screen and hides the others.
    void ShowGameOver();
    // Shows a text as a tip for 2 seconds; without a tip label it goes to the error log.
    void ShowTip(const std::string& str);

    // The main screen; set by the screen layout (not owned).
    GameMain* gameMain = nullptr;

private:
    GameApp(const GameApp& other);
};

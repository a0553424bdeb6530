#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"

class ConfigUpdater;
class GameCreateRole;
class GameInitAttribute;
class GameMain;
class GameOver;
class GameStart;
class Tipping;

namespace engine {
class ComponentRegistry;
}

// The top-level controller: the single component that holds the game's five screens and the
// tip, and switches between the screens, one show method per screen, each showing its screen
// and hiding the four others (visited in the order start, role creation, attribute allocation,
// main, game over). When the engine creates it, it becomes Instance() and loads the
// configuration; before its first frame it shows the start screen. The rules reach the main
// screen through GameApp::Instance()->gameMain, in the window and in the simulator alike:
// ShowGameMain hands that screen to the role model before showing it.
class GameApp : public engine::Component {
public:
    // Seconds a tip shows.
    static constexpr float kTipTime = 2.0f;

    // The controller, or null before one has been created.
    static GameApp* Instance();
    // Registers the type "GameApp"; its layout settings are its references "gameStart",
    // "gameCreateRole", "gameInitAttr", "gameMain", "gameOver" and "tip" (objects carrying
    // those components).
    static void Register(engine::ComponentRegistry& registry);

    GameApp() = default;
    ~GameApp() override;

    // Engine hooks: creation makes this the instance, finds the downloader on this object and
    // loads the configuration from the loader's source (the event groups are rebuilt as the load's last
    // step); the first frame shows the start screen.
    void Awake() override;
    void Start() override;
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;

    // ---- The five show methods: each shows its screen and hides the four others.
    void ShowGameStart();
    void ShowGameCreateRole();
    void ShowGameInitAttr();
    void ShowGameMain();
    void ShowGameOver();
    // Shows a text as a tip for 2 seconds; without a tip label it goes to the error log.
    void ShowTip(const std::string& str);
    // Starts the configuration download, when there is a downloader on this object.
    void StartUpdateConfig();
    // The downloader found on this object at creation, or null.
    ConfigUpdater* GetConfigUpdater() const { return configUpdater; }

    // ---- The screens and the tip; set by the screen layout (not owned, any may be missing).
    GameStart* gameStart = nullptr;
    GameCreateRole* gameCreateRole = nullptr;
    GameInitAttribute* gameInitAttr = nullptr;
    GameMain* gameMain = nullptr;
    GameOver* gameOver = nullptr;
    Tipping* tip = nullptr;

private:
    // The screens in the order the show methods visit them.
    enum class ScreenId { start, createRole, initAttr, main, over };

    GameApp(const GameApp& other);
    // Shows `target` and hides every other screen, in the fixed order.
    void ShowOnly(ScreenId target);
    // Shows or hides one screen (a missing one is skipped).
    void SetScreenShown(ScreenId screen, bool shown);

    ConfigUpdater* configUpdater = nullptr;
};

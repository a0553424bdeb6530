#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "screens/IGameApp.h"

class ConfigUpdater;
class GameScreen;
class Tipping;

namespace engine {
class ComponentRegistry;
}

// The top-level controller: the single component above the game's screens and the tip. It finds
// its screens by name below its own object (every GameScreen there, named by its object) and
// shows one at a time, hiding the others in the order of the screen set (start, role creation,
// attribute allocation, main, game over in the shipped one); the five show methods are one-line
// calls of that. When the engine creates it, it becomes Instance() and loads the
// configuration; before its first frame it shows the start screen.
class GameApp : public engine::Component, public IGameApp {
public:
    // Seconds a tip shows.
    static constexpr float kTipTime = 2.0f;

    // The controller, or null before one has been created.
    static GameApp* Instance();
    // Registers the type "GameApp"; its layout setting is its reference "tip" (an object
    // carrying the tip).
    static void Register(engine::ComponentRegistry& registry);

    ~GameApp() override;

    // Engine hooks: creation makes this the instance, finds the downloader on this object and
    // loads the configuration from the loader's source (the event groups are rebuilt as the load's last
    // step); the first frame shows the start screen.
    void Awake() override;
    void Start() override;
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;

    // ---- Screens
    void ShowScreen(std::string_view name) override;
    // The five show methods: each shows its screen and hides the others.
    void ShowGameStart() override { ShowScreen("GameStart"); }
    void ShowGameCreateRole() override { ShowScreen("GameCreateRole"); }
    void ShowGameInitAttr() override { ShowScreen("GameInitAttribute"); }
    void ShowGameMain() override { ShowScreen("GameMain"); }
    void ShowGameOver() override { ShowScreen("GameOver"); }
    // The screen whose object is named `name` below this object, or null.
    GameScreen* GetScreen(std::string_view name) const;
    // The same, when it is of type T.
    template <class T>
    T* GetScreen(std::string_view name) const
    {
        return dynamic_cast<T*>(GetScreen(name));
    }

    // Shows a text as a tip for 2 seconds; without a tip label it goes to the error log.
    void ShowTip(const std::string& str) override;
    // Starts the configuration download, when there is a downloader on this object.
    void StartUpdateConfig() override;
    // The role model's single role.
    GameData& Role() const override;
    // The downloader found on this object at creation, or null.
    ConfigUpdater* GetConfigUpdater() const { return configUpdater; }

    // The tip; set by the screen layout (not owned, may be missing).
    Tipping* tip = nullptr;

private:
    ConfigUpdater* configUpdater = nullptr;
};

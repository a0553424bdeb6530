#pragma once

#include "engine/scene/Component.h"

class GameData;
class IGameApp;

namespace engine {
class ComponentRegistry;
}

// A screen of the game: the component on the root object of a layout subtree below the top-level
// controller, which knows the screen by its object's name and shows one screen at a time. When it
// wakes it takes the controller above it and the role the controller holds; Show and Hide make it
// visible and invisible, and a screen that does more when it opens overrides Show.
class GameScreen : public engine::Component {
public:
    // Registers the method "GameScreen.Open", which a button of any screen binds to open the
    // screen on the handler's target object.
    static void Register(engine::ComponentRegistry& registry);

    GameScreen() = default;
    // A copy takes its controller and role when it wakes, as the original did.
    GameScreen(const GameScreen& other);

    // Engine hook: takes the controller above this object (none on its own, as in tests of one
    // screen) and its role, or the role model's single role without one.
    void Awake() override;

    // Makes the screen visible / invisible.
    virtual void Show();
    virtual void Hide();
    // Asks the controller to show this screen (nothing without a controller); a screen not yet
    // woken (never shown) takes the controller first.
    void Open();

protected:
    // The controller taken at wake, or null.
    IGameApp* App() const { return app; }
    // The role this screen shows and changes (taken at wake).
    GameData& Role() const { return *role; }

private:
    // Takes the controller above this object and its role.
    void TakeController();

    IGameApp* app = nullptr;
    GameData* role = nullptr;
};

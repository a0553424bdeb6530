/*
 * Gives screens their controller and role, and switches their visibility by activating or
 * deactivating their object.
 */
#include "screens/GameScreen.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "role/GameData.h"
#include "screens/IGameApp.h"

void GameScreen::Register(engine::ComponentRegistry& registry)
{
    registry.RegisterMethod<GameScreen>("GameScreen", "Open", &GameScreen::Open);
}

GameScreen::GameScreen(const GameScreen& other) : engine::Component(other) {}

void GameScreen::Awake()
{
    TakeController();
}

void GameScreen::Show()
{
    GetGameObject().SetActive(true);
}

void GameScreen::Hide()
{
    GetGameObject().SetActive(false);
}

void GameScreen::Open()
{
    // The role tells whether the controller was sought: TakeController sets it in both cases,
    // while the controller may stay null.
    if (role == nullptr) {
        TakeController();
    }
    if (app != nullptr) {
        app->ShowScreen(GetGameObject().GetName());
    }
}

void GameScreen::TakeController()
{
    app = GetComponentInParent<IGameApp>(true);
    // The fallback gives Role(), which dereferences unchecked, a target even without a controller.
    role = app != nullptr ? &app->Role() : &GameData::Instance();
}

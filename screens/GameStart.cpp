#include "screens/GameStart.h"

#include "app/GameApp.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

void GameStart::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameStart>("GameStart");
    registry.RegisterMethod<GameStart>("GameStart", "OnStartGameClicked", &GameStart::OnStartGameClicked);
}

std::unique_ptr<engine::Component> GameStart::Clone() const
{
    return std::make_unique<GameStart>();
}

void GameStart::OnEnable()
{
    if (GameApp* app = GameApp::Instance()) {
        app->StartUpdateConfig();
    }
}

void GameStart::Show()
{
    GetGameObject().SetActive(true);
}

void GameStart::Hide()
{
    GetGameObject().SetActive(false);
}

void GameStart::OnStartGameClicked()
{
    if (GameApp* app = GameApp::Instance()) {
        app->ShowGameCreateRole();
    }
}

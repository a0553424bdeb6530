#include "screens/GameStart.h"

#include "engine/scene/ComponentRegistry.h"
#include "screens/IGameApp.h"

void GameStart::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameStart>("GameStart");
    registry.RegisterMethod<GameStart>("GameStart", "OnStartGameClicked", &GameStart::OnStartGameClicked);
}

std::unique_ptr<engine::Component> GameStart::Clone() const
{
    return std::make_unique<GameStart>(*this);
}

void GameStart::OnEnable()
{
    if (IGameApp* app = App()) {
        app->StartUpdateConfig();
    }
}

void GameStart::OnStartGameClicked()
{
    if (IGameApp* app = App()) {
        app->ShowGameCreateRole();
    }
}

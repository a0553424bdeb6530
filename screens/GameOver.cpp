#include "screens/GameOver.h"

#include "engine/scene/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Text.h"
#include "role/GameData.h"
#include "screens/IGameApp.h"

void GameOver::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameOver>("GameOver");
    registry.RegisterMethod<GameOver>("GameOver", "OnRestarGame", &GameOver::OnRestarGame);
    registry.RegisterMethod<GameOver>("GameOver", "OnExitGame", &GameOver::OnExitGame);
}

GameOver::GameOver(const GameOver& other) : GameScreen(other), formatStr(other.formatStr) {}

std::unique_ptr<engine::Component> GameOver::Clone() const
{
    return std::make_unique<GameOver>(*this);
}

void GameOver::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("gameInfo", &GameOver::gameInfo);
}

void GameOver::Show()
{
    GameScreen::Show();
    RefreshGameInfo();
}

void GameOver::OnRestarGame()
{
    if (IGameApp* app = App()) {
        app->ShowGameStart();
    }
}

void GameOver::OnExitGame()
{
    engine::Application::Quit();
}

void GameOver::RefreshGameInfo()
{
    if (gameInfo == nullptr) {
        return;
    }
    if (!formatStr) {
        formatStr = gameInfo->GetText();
    }
    gameInfo->SetText(formator.Format(*formatStr, &Role()));
}

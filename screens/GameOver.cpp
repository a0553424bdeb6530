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

std::unique_ptr<engine::Component> GameOver::Clone() const
{
    auto copy = std::make_unique<GameOver>();
    copy->gameInfo = gameInfo;
    copy->formatStr = formatStr;
    return copy;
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

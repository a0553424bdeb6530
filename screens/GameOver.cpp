#include "screens/GameOver.h"

#include "engine/scene/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Text.h"
#include "role/GameData.h"
#include "role/PlayerRecords.h"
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
    ShowUnlocks();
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

void GameOver::ShowUnlocks()
{
    const std::vector<int32_t>& unlocked = PlayerRecords::Instance().LifeUnlocks();
    IGameApp* app = App();
    if (!unlocked.empty() && app != nullptr) {
        app->ShowTip("解锁成就：" + LifeHistory::AchievementNames(unlocked));
    }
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

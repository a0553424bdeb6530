#include "screens/GameOver.h"

#include "config/tables/Achievement.h"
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
    std::string names;
    for (const int32_t id : PlayerRecords::Instance().LifeUnlocks()) {
        const auto& row = config::export_::excel::Achievement::Find(id);
        names += (names.empty() ? "" : "、") + (row && row->name ? *row->name : std::to_string(id));
    }
    IGameApp* app = App();
    if (!names.empty() && app != nullptr) {
        app->ShowTip("解锁成就：" + names);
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

#include "app/GameApp.h"

#include "config/ConfigsLoader.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/services/Log.h"
#include "events/GameEventHelper.h"
#include "engine/scene/ReferenceFields.h"
#include "role/GameData.h"
#include "screens/GameMain.h"

namespace {

GameApp* gInstance = nullptr;

}  // namespace

GameApp* GameApp::Instance()
{
    return gInstance;
}

void GameApp::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameApp>("GameApp");
}

GameApp::GameApp(const GameApp& other) : engine::Component(other), gameMain(other.gameMain) {}

GameApp::~GameApp()
{
    if (gInstance == this) {
        gInstance = nullptr;
    }
}

void GameApp::Awake()
{
    gInstance = this;
    ConfigsLoader& loader = ConfigsLoader::Instance();
    loader.SetRebuildEventGroups([] { GameEventHelper::Instance().Init(); });
    loader.LoadAllConfigs();
}

std::unique_ptr<engine::Component> GameApp::Clone() const
{
    return std::unique_ptr<engine::Component>(new GameApp(*this));
}

void GameApp::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("gameMain", &GameApp::gameMain);
}

void GameApp::ShowGameMain()
{
    // The role model tells the main screen this controller holds of breakthroughs and death.
    GameData::Instance().SetGameMain(gameMain);
    if (gameMain != nullptr) {
        gameMain->Show();
    }
}

void GameApp::ShowGameOver()
{
    if (gameMain != nullptr) {
        gameMain->Hide();
    }
}

void GameApp::ShowTip(const std::string& str)
{
    engine::Log::Error(str);
}

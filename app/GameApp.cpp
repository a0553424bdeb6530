#include "app/GameApp.h"

#include "config/ConfigUpdater.h"
#include "config/ConfigsLoader.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/services/Log.h"
#include "events/GameEventHelper.h"
#include "role/GameData.h"
#include "screens/GameCreateRole.h"
#include "screens/GameInitAttribute.h"
#include "screens/GameMain.h"
#include "screens/GameOver.h"
#include "screens/GameStart.h"
#include "screens/Tipping.h"

namespace {

GameApp* gInstance = nullptr;

// Shows or hides a screen; a missing one is skipped.
template <class Screen>
void ShowOrHide(Screen* screen, bool shown)
{
    if (screen == nullptr) {
        return;
    }
    if (shown) {
        screen->Show();
    } else {
        screen->Hide();
    }
}

}  // namespace

GameApp* GameApp::Instance()
{
    return gInstance;
}

void GameApp::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameApp>("GameApp");
}

GameApp::GameApp(const GameApp& other)
    : engine::Component(other),
      gameStart(other.gameStart),
      gameCreateRole(other.gameCreateRole),
      gameInitAttr(other.gameInitAttr),
      gameMain(other.gameMain),
      gameOver(other.gameOver),
      tip(other.tip)
{
}

GameApp::~GameApp()
{
    if (gInstance == this) {
        gInstance = nullptr;
    }
}

void GameApp::Awake()
{
    gInstance = this;
    configUpdater = GetComponent<ConfigUpdater>();
    ConfigsLoader& loader = ConfigsLoader::Instance();
    loader.SetRebuildEventGroups([] { GameEventHelper::Instance().Init(); });
    loader.LoadAllConfigs();
}

void GameApp::Start()
{
    ShowGameStart();
}

std::unique_ptr<engine::Component> GameApp::Clone() const
{
    return std::unique_ptr<engine::Component>(new GameApp(*this));
}

void GameApp::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("gameStart", &GameApp::gameStart);
    fields.Field("gameCreateRole", &GameApp::gameCreateRole);
    fields.Field("gameInitAttr", &GameApp::gameInitAttr);
    fields.Field("gameMain", &GameApp::gameMain);
    fields.Field("gameOver", &GameApp::gameOver);
    fields.Field("tip", &GameApp::tip);
}

void GameApp::ShowGameStart()
{
    ShowOnly(ScreenId::start);
}

void GameApp::ShowGameCreateRole()
{
    ShowOnly(ScreenId::createRole);
}

void GameApp::ShowGameInitAttr()
{
    ShowOnly(ScreenId::initAttr);
}

void GameApp::ShowGameMain()
{
    // The role model tells the main screen this controller holds of breakthroughs and death.
    GameData::Instance().SetGameMain(gameMain);
    ShowOnly(ScreenId::main);
}

void GameApp::ShowGameOver()
{
    ShowOnly(ScreenId::over);
}

void GameApp::ShowTip(const std::string& str)
{
    if (tip == nullptr) {
        engine::Log::Error(str);
        return;
    }
    tip->Show(str, kTipTime);
}

void GameApp::StartUpdateConfig()
{
    // Without a downloader the game runs on the configuration loaded at creation.
    if (configUpdater != nullptr) {
        configUpdater->SetStatus(ConfigUpdater::Status::DownloadConfigMD5Start);
    }
}

void GameApp::ShowOnly(ScreenId target)
{
    for (ScreenId screen :
         {ScreenId::start, ScreenId::createRole, ScreenId::initAttr, ScreenId::main, ScreenId::over}) {
        SetScreenShown(screen, screen == target);
    }
}

void GameApp::SetScreenShown(ScreenId screen, bool shown)
{
    switch (screen) {
        case ScreenId::start:
            ShowOrHide(gameStart, shown);
            break;
        case ScreenId::createRole:
            ShowOrHide(gameCreateRole, shown);
            break;
        case ScreenId::initAttr:
            ShowOrHide(gameInitAttr, shown);
            break;
        case ScreenId::main:
            ShowOrHide(gameMain, shown);
            break;
        case ScreenId::over:
            ShowOrHide(gameOver, shown);
            break;
    }
}

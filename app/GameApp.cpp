/*
 * Holds the current controller in one file-wide pointer and switches, by object name, between the
 * screens found below it. Creation sets the pointer, looks up the downloader and loads the
 * configuration; the first frame then shows the start screen. Screens are looked up afresh on each
 * call, so none is cached.
 */
#include "app/GameApp.h"

#include "config/ConfigUpdater.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/services/Log.h"
#include "events/GameEventHelper.h"
#include "role/GameData.h"
#include "screens/GameScreen.h"
#include "screens/Tipping.h"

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

GameApp::~GameApp()
{
    // A newer controller may have taken the pointer over since, and its entry must survive the end
    // of this one.
    if (gInstance == this) {
        gInstance = nullptr;
    }
}

void GameApp::Awake()
{
    // Set before the load, so code that the load runs can already reach the controller.
    gInstance = this;
    configUpdater = GetComponent<ConfigUpdater>();
    GameEventHelper::LoadAllConfigs();
}

void GameApp::Start()
{
    ShowGameStart();
}

std::unique_ptr<engine::Component> GameApp::Clone() const
{
    return std::make_unique<GameApp>(*this);
}

void GameApp::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("tip", &GameApp::tip);
}

void GameApp::ShowScreen(std::string_view name)
{
    // The target shows once the screens before it are hidden and before those after it are.
    for (GameScreen* screen : GetComponentsInChildren<GameScreen>(true)) {
        // A name that no screen has hides them all.
        if (screen->GetGameObject().GetName() == name) {
            screen->Show();
        } else {
            screen->Hide();
        }
    }
}

GameScreen* GameApp::GetScreen(std::string_view name) const
{
    for (GameScreen* screen : GetComponentsInChildren<GameScreen>(true)) {
        if (screen->GetGameObject().GetName() == name) {
            return screen;
        }
    }
    return nullptr;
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

GameData& GameApp::Role() const
{
    return GameData::Instance();
}

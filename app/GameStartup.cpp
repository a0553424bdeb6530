#include "app/GameStartup.h"

#include "app/AppInitialization.h"
#include "app/GameApp.h"
#include "config/ConfigUpdater.h"
#include "engine/scene/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/sdl/font/TtfFont.h"
#include "engine/ui/WidgetComponents.h"
#include "role/GameHeadIcon.h"
#include "screens/GameAchievements.h"
#include "screens/GameCreateRole.h"
#include "screens/GameHistory.h"
#include "screens/GameInitAttribute.h"
#include "screens/GameMain.h"
#include "screens/GameOver.h"
#include "screens/GameStart.h"
#include "screens/ScreenComponents.h"
#include "uikit/UIKitComponents.h"

void GameStartup::Prepare()
{
    static bool prepared = false;
    if (prepared) {
        return;
    }
    prepared = true;
    // The screens measure their text with the font they are drawn with.
    engine::TtfFont::ReadSystemFonts();
    RegisterComponents();
    engine::Application::AddLoadEntry(&AppInitialization::InitApplication);
}

void GameStartup::RegisterComponents()
{
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    engine::WidgetComponents::Register(registry);
    GameHeadIcon::Register(registry);
    UIKit::UIKitComponents::Register(registry);
    ScreenComponents::Register(registry);
    // The screens, each the component of a layout subtree below the controller, which shows them
    // by their objects' names.
    GameStart::Register(registry);
    GameCreateRole::Register(registry);
    GameInitAttribute::Register(registry);
    GameMain::Register(registry);
    GameOver::Register(registry);
    GameHistory::Register(registry);
    GameAchievements::Register(registry);
    GameApp::Register(registry);
    ConfigUpdater::Register(registry);
}

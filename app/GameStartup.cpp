#include "app/GameStartup.h"

#include "app/AppInitialization.h"
#include "app/GameApp.h"
#include "config/ConfigUpdater.h"
#include "engine/scene/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/WidgetComponents.h"
#include "role/GameHeadIcon.h"
#include "screens/ScreenComponents.h"
#include "uikit/UIKitComponents.h"

void GameStartup::Prepare()
{
    static bool prepared = false;
    if (prepared) {
        return;
    }
    prepared = true;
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
    GameApp::Register(registry);
    ConfigUpdater::Register(registry);
}

/*
 * Presents the end of a life: Show activates the screen, expands the summary template with the
 * role's values, then names the unlocked achievements in a tip. Restarting goes through the
 * controller, while exiting goes straight to the engine.
 */
#include "screens/GameOver.h"

#include <algorithm>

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

// The template must be copied: once the original has been shown, its label holds expanded text
// without the placeholders.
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
    // Activation comes first because waking the screen sets the role and controller that the next
    // two steps use.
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
    if (unlocked.empty() || app == nullptr) {
        return;
    }
    // A tip is one line across the screen: the first names, and how many there are when there
    // are more (the achievements screen shows them all).
    const std::vector<int32_t> named(
        unlocked.begin(),
        unlocked.begin() + static_cast<std::ptrdiff_t>(std::min(unlocked.size(), kAchievementsNamedInTip)));
    // With one achievement unlocked the range holds just that one. With five, the tip names two
    // and ends in "等5项", which counts all five, not the remaining three.
    std::string tip = "解锁成就：" + LifeHistory::AchievementNames(named);
    if (unlocked.size() > kAchievementsNamedInTip) {
        tip += "等" + std::to_string(unlocked.size()) + "项";
    }
    app->ShowTip(tip);
}

void GameOver::RefreshGameInfo()
{
    if (gameInfo == nullptr) {
        return;
    }
    // Taken once, because the line below overwrites the label. Reading it again would find the
    // first life's values in place of the placeholders.
    if (!formatStr) {
        formatStr = gameInfo->GetText();
    }
    gameInfo->SetText(formator.Format(*formatStr, &Role()));
}

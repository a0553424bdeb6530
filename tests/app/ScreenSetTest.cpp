// The controller's screens come from the screen set: a screen is a layout subtree below the
// controller with a screen component on its root, shown by its object's name.
#include <string>

#include <nlohmann/json.hpp>

#include "GameScreensFixture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/services/Resources.h"
#include "engine/ui/InputField.h"
#include "screens/AutoAdvanceToggle.h"
#include "screens/GameCreateRole.h"
#include "screens/GameScreen.h"
#include "screens/IGameApp.h"

namespace {

// A screen the shipped set does not have, added as a newcomer would: a subtree, a component and
// its registration. It keeps what it was handed when it woke.
class PastLives : public GameScreen {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<PastLives>(*this); }
    void Awake() override
    {
        GameScreen::Awake();
        wokeWith = App();
        wokeWithRole = &Role();
    }

    IGameApp* wokeWith = nullptr;
    GameData* wokeWithRole = nullptr;
};

// A button under `parent` whose click opens the screen at `target`.
nlohmann::json OpenButton(const std::string& name, const std::string& target)
{
    return {{"name", name},
            {"rect", {{"sizeDelta", {200, 80}}}},
            {"components",
             {{{"type", "Image"}},
              {{"type", "Button"},
               {"settings", {{"onClick", {{{"target", target}, {"method", "GameScreen.Open"}}}}}}}}}};
}

// The shipped screen set with the screen "PastLives" after the game-over screen, a button on the
// start screen that opens it and one on it that goes back.
std::string ScreenSetWithPastLives()
{
    nlohmann::json layout = nlohmann::json::parse(*engine::Resources::LoadText(GameStartup::kScreenSet));
    nlohmann::json& canvas = layout["objects"][0];
    for (nlohmann::json& child : canvas["children"]) {
        if (child["name"] == "GameStart") {
            child["children"].push_back(OpenButton("PastLivesButton", "Canvas/PastLives"));
        }
    }
    canvas["children"].push_back(
        {{"name", "PastLives"},
         {"active", false},
         {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
         {"components", {{{"type", "PastLives"}}}},
         {"children", {OpenButton("BackButton", "Canvas/GameStart")}}});
    return layout.dump();
}

const char* const kScreens[] = {"GameStart", "GameCreateRole", "GameInitAttribute",
                                "GameMain",  "GameOver",       "PastLives"};

class ScreenSet : public GameScreensFixture {
protected:
    void SetUp() override
    {
        GameScreensFixture::SetUp();
        engine::ComponentRegistry::Instance().Register<PastLives>("PastLives");
        engine.LoadText(ScreenSetWithPastLives());
        engine.Step();
    }

    void TearDown() override
    {
        engine::ComponentRegistry::Instance().Unregister("PastLives");
        GameScreensFixture::TearDown();
    }

    // The screens that show.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> shown;
        for (const char* screen : kScreens) {
            if (Shows(screen)) {
                shown.emplace_back(screen);
            }
        }
        return shown;
    }
};

}  // namespace

TEST_F(ScreenSet, AnAddedScreenOpensFromAButtonAndGoesBackWithTheControllerItWokeWith)
{
    ASSERT_EQ(Shown(), std::vector<std::string>{"GameStart"});
    Play("click PastLivesButton");
    EXPECT_EQ(Shown(), std::vector<std::string>{"PastLives"});
    const PastLives& screen = At<PastLives>("Canvas/PastLives");
    EXPECT_EQ(screen.wokeWith, static_cast<IGameApp*>(&App()));
    EXPECT_EQ(screen.wokeWithRole, &Data());
    EXPECT_EQ(App().GetScreen<PastLives>("PastLives"), &screen);
    Play("click BackButton");
    EXPECT_EQ(Shown(), std::vector<std::string>{"GameStart"});
}

TEST_F(ScreenSet, TheControllerShowsAnyScreenByNameAndHidesTheRest)
{
    for (const char* name : kScreens) {
        App().ShowScreen(name);
        EXPECT_EQ(Shown(), std::vector<std::string>{name});
    }
    // A name no screen has leaves none showing; a name that is not a screen's finds nothing.
    App().ShowScreen("NoSuchScreen");
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(App().GetScreen("NoSuchScreen"), nullptr);
    EXPECT_EQ(App().GetScreen("Tip"), nullptr);
    EXPECT_EQ(App().GetScreen<GameScreen>("GameOver"), App().GetScreen("GameOver"));
}

TEST_F(ScreenSet, ACopiedScreenHasItsOwnWidgetsAndSettingsButNoneOfTheOriginalsRunState)
{
    Play("click StartButton");
    const GameCreateRole& original = At<GameCreateRole>("Canvas/GameCreateRole");
    ASSERT_FALSE(original.talentItems.empty()) << "showing the screen drew an offer";
    engine::GameObject* copyObject =
        engine::GameObject::Instantiate(original.GetGameObject(), &At("Canvas"), false);
    const GameCreateRole& copy = *copyObject->GetComponent<GameCreateRole>();
    ASSERT_NE(copy.surnameInput, nullptr);
    EXPECT_TRUE(copy.surnameInput->GetGameObject().IsChildOf(*copyObject));
    EXPECT_TRUE(copy.talentItems.empty());
    EXPECT_TRUE(copy.talentData.empty());

    // A setting changed on the original is the copy's too.
    AutoAdvanceToggle& toggle = At<AutoAdvanceToggle>("AutoAdvance");
    toggle.interval = 0.75f;
    engine::GameObject* toggleCopy = engine::GameObject::Instantiate(toggle.GetGameObject(), nullptr, false);
    EXPECT_EQ(toggleCopy->GetComponent<AutoAdvanceToggle>()->interval, 0.75f);
    engine::GameObject::Destroy(toggleCopy);
    engine::GameObject::Destroy(copyObject);
}

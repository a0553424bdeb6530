// The start-up sequence and the screen switching of the top-level controller, on the shipped
// screen set.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameScreensFixture.h"
#include "app/AppInitialization.h"
#include "app/StandaloneOptimization.h"
#include "config/ConfigUpdater.h"
#include "core/Logger.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/services/Resources.h"
#include "screens/GameStart.h"
#include "screens/Tipping.h"

namespace {

// What the probes saw, in order.
std::vector<std::string>* gSteps = nullptr;

// Outside StartupTest no list is set, and a step reported then is dropped.
void Step(const std::string& step)
{
    if (gSteps != nullptr) {
        gSteps->push_back(step);
    }
}

// Whether an error reported through the core module's logger reaches the engine's error log.
bool HandlersInstalled()
{
    // Sends a real error through the core logger and listens on the engine's side, so it tests the
    // connection itself. The listener refers to a local variable and must be removed before the
    // return. When the handlers are installed, each call also puts an error into the engine's log.
    bool reached = false;
    const int id = engine::Log::AddListener([&reached](engine::LogLevel level, std::string_view text) {
        // Once true the result stays true, whatever other messages arrive while the listener is
        // attached.
        reached = reached || (level == engine::LogLevel::Error && text == "handler probe 0");
    });
    kiln::CoreModule::Logger::Error("handler probe {0}", 0);
    engine::Log::RemoveListener(id);
    return reached;
}

// On the top-level object, after the controller: sees the controller's creation step.
class CreationProbe : public engine::Component {
public:
    std::unique_ptr<engine::Component> Clone() const override
    {
        return std::make_unique<CreationProbe>(*this);
    }
    void Awake() override
    {
        const bool loaded = ConfigsLoader::Instance().ConfigVersion().has_value();
        // The state at this moment is folded into the step's text, so comparing one list checks
        // both the order of the steps and what was ready at each. An expected "created" step
        // without the handlers part shows that they come later.
        Step(std::string("created") + (loaded ? ", configuration loaded" : "") +
             (HandlersInstalled() ? ", handlers installed" : ""));
    }
};

// On the start screen, after its own component: sees each time it becomes visible.
class StartScreenProbe : public engine::Component {
public:
    std::unique_ptr<engine::Component> Clone() const override
    {
        return std::make_unique<StartScreenProbe>(*this);
    }
    void OnEnable() override
    {
        // The status is read while the screen is being enabled, so the download counts as started
        // only if that has already happened by then. The updater may still be null, but the
        // application object has to exist.
        const ConfigUpdater* updater = GameApp::Instance()->GetConfigUpdater();
        const bool started =
            updater != nullptr && updater->CurrentStatus() == ConfigUpdater::Status::DownloadConfigMD5Start;
        Step(std::string("start screen shown") + (started ? ", download started" : ""));
    }
};

// The shipped screen set with the probes added.
std::string ProbedScreenSet()
{
    nlohmann::json layout = nlohmann::json::parse(*engine::Resources::LoadText(GameStartup::kScreenSet));
    nlohmann::json& canvas = layout["objects"][0];
    // Appending puts the probe behind the components the layout already lists, which lets the
    // controller be created first. The first object of the layout has to be the one that carries
    // the controller.
    canvas["components"].push_back({{"type", "CreationProbe"}});
    for (nlohmann::json& child : canvas["children"]) {
        if (child["name"] == "GameStart") {
            child["components"].push_back({{"type", "StartScreenProbe"}});
        }
    }
    return layout.dump();
}

class StartupTest : public GameScreensFixture {
protected:
    void SetUp() override
    {
        GameScreensFixture::SetUp();
        gSteps = &steps;
        // Both probe types must be known before a test loads the probed layout, which refers to
        // them by these names.
        engine::ComponentRegistry::Instance().Register<CreationProbe>("CreationProbe");
        engine::ComponentRegistry::Instance().Register<StartScreenProbe>("StartScreenProbe");
        // The application-load entry, then a probe of what it left.
        engine::Application::ClearLoadEntries();
        // The list of load entries is shared by the whole process. It is cleared first so that
        // InitApplication is entered once, and the probe is added after it so that it sees the
        // result.
        engine::Application::AddLoadEntry(&AppInitialization::InitApplication);
        engine::Application::AddLoadEntry([] {
            Step(std::string("application loaded") + (HandlersInstalled() ? ", handlers installed" : ""));
        });
        listener = engine::Log::AddListener([](engine::LogLevel, std::string_view text) {
            // Reading the settings has no object to attach a probe to, so this step is recognised
            // by the start of its log message.
            if (text.starts_with("InitAppConfig")) {
                Step("settings read");
            }
        });
    }

    void TearDown() override
    {
        // Puts the shared state back: the listener is removed, the load entries are again
        // InitApplication alone, and the error handler is cleared. gSteps is set to null while the
        // vector it points to still exists, since that vector dies with the fixture.
        engine::Log::RemoveListener(listener);
        engine::Application::ClearLoadEntries();
        engine::Application::AddLoadEntry(&AppInitialization::InitApplication);
        gSteps = nullptr;
        kiln::CoreModule::Logger::SetErrorHandler(nullptr);
        GameScreensFixture::TearDown();
    }

    std::vector<std::string> steps;
    int listener = 0;
};

}  // namespace

TEST_F(StartupTest, ConfigurationThenLoadStepsThenStartScreenThenADownloadEachTimeItShows)
{
    // An error handler left by an earlier test would add "handlers installed" to the first step,
    // so it is removed before loading.
    kiln::CoreModule::Logger::SetErrorHandler(nullptr);
    engine.LoadText(ProbedScreenSet());
    engine.Step();
    EXPECT_EQ(steps, (std::vector<std::string>{"created, configuration loaded", "settings read",
                                               "application loaded, handlers installed",
                                               "start screen shown, download started"}));

    // Showing the start screen while it shows starts nothing; showing it again after another
    // screen starts a new download.
    ConfigUpdater& updater = *App().GetConfigUpdater();
    // The status is moved off the started value, so if it is unchanged after the next call, no new
    // download has begun.
    updater.SetStatus(ConfigUpdater::Status::unknow);
    steps.clear();
    App().ShowGameStart();
    EXPECT_EQ(updater.CurrentStatus(), ConfigUpdater::Status::unknow);
    App().ShowGameCreateRole();
    App().ShowGameStart();
    // The single entry covers all three calls: showing the visible screen again added no step, and
    // returning from the role screen added one.
    EXPECT_EQ(steps, (std::vector<std::string>{"start screen shown, download started"}));
}

TEST_F(StartupTest, TheLogHandlersForwardEachLevelAndDropFatalReports)
{
    AppInitialization::InitKilnCoreModule();
    using kiln::CoreModule::Logger;
    // Drops what was logged up to here, so that the lists below hold only the five messages that
    // follow.
    log.Clear();
    Logger::Trace("trace {0}", 1);
    Logger::Debug("debug {0}", 2);
    Logger::Warn("warn {0}", 3);
    Logger::Error("error {0}", 4);
    Logger::Fatal("fatal {0}", 5);
    EXPECT_EQ(log.Texts(engine::LogLevel::Info), (std::vector<std::string>{"trace 1", "debug 2"}));
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning), std::vector<std::string>{"warn 3"});
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{"error 4"});
    // Five messages went in and four came out, so the fatal one was not recorded under some other
    // level either.
    EXPECT_EQ(log.Entries().size(), 4u);
}

namespace {

// One show method and the one screen it leaves visible.
struct ShowCase {
    void (GameApp::*show)();
    const char* screen;
};

// Visibility is checked against this list, so a further screen must be added here, or nothing
// would notice it staying visible.
const char* const kScreens[] = {"GameStart", "GameCreateRole", "GameInitAttribute", "GameMain", "GameOver"};

class ShowMethods : public GameScreensFixture, public testing::WithParamInterface<ShowCase> {};

}  // namespace

TEST_P(ShowMethods, LeaveExactlyTheirScreenVisibleWhateverShowedBefore)
{
    StartGame();
    // Fills in the role form through its widgets and goes on to the attribute screen. The
    // assertion after it stops the test if the form was not accepted.
    Play("click StartButton\ntype SurnameInput 林\ntype NameInput 远\nclick SexMale\nclick NextButton");
    ASSERT_TRUE(Shows("GameInitAttribute"));
    // The case under test is also in the list of earlier screens, so showing the same screen twice
    // in a row is covered too.
    for (const ShowCase& before :
         {ShowCase{&GameApp::ShowGameStart, "GameStart"}, ShowCase{&GameApp::ShowGameOver, "GameOver"},
          ShowCase{&GameApp::ShowGameMain, "GameMain"}, GetParam()}) {
        (App().*before.show)();
        (App().*GetParam().show)();
        for (const char* screen : kScreens) {
            // Converting to std::string compares the characters; two plain char pointers would be
            // compared by address.
            EXPECT_EQ(Shows(screen), std::string(screen) == GetParam().screen)
                << screen << " after " << before.screen << " then " << GetParam().screen;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ShowMethods,
                         testing::Values(ShowCase{&GameApp::ShowGameStart, "GameStart"},
                                         ShowCase{&GameApp::ShowGameCreateRole, "GameCreateRole"},
                                         ShowCase{&GameApp::ShowGameInitAttr, "GameInitAttribute"},
                                         ShowCase{&GameApp::ShowGameMain, "GameMain"},
                                         ShowCase{&GameApp::ShowGameOver, "GameOver"}));

TEST_F(StartupTest, ATipWithoutATipLabelGoesToTheErrorLogAndChangesNoScreen)
{
    StartGame();
    // Without the label ShowTip has nowhere to show its text, and the message is expected in the
    // error log unchanged, brackets included.
    App().tip = nullptr;
    log.Clear();
    App().ShowTip("请输入[姓]!");
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{"请输入[姓]!"});
    EXPECT_TRUE(Shows("GameStart"));
    EXPECT_FALSE(At("Canvas/Tip").ActiveSelf());
}

TEST_F(StartupTest, TheFrameLimiterIsOneObjectThatSurvivesAnotherScreenSetAndNothingStartsIt)
{
    StartGame();
    // Starting the game alone must create neither the limiter nor its object; only the explicit
    // Start below does.
    EXPECT_EQ(StandaloneOptimization::Instance(), nullptr);
    EXPECT_EQ(engine.Find(StandaloneOptimization::kObjectName), nullptr);
    StandaloneOptimization::Start();
    StandaloneOptimization::Limiter* limiter = StandaloneOptimization::Instance();
    ASSERT_NE(limiter, nullptr);
    // A second Start has to keep the existing limiter, which the comparison of pointers checks.
    StandaloneOptimization::Start();
    EXPECT_EQ(StandaloneOptimization::Instance(), limiter);
    // Loads the screen set again, which the limiter's object must outlive. The check below finds
    // it by name and expects the very same component, not a fresh one.
    LoadGame();
    engine.Step();
    ASSERT_NE(engine.Find(StandaloneOptimization::kObjectName), nullptr);
    EXPECT_EQ(
        engine.Find(StandaloneOptimization::kObjectName)->GetComponent<StandaloneOptimization::Limiter>(),
        limiter);
}

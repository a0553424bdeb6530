// The year loop through the full press path (triggers, draws, rewards, placeholder expansion,
// message building) on the shipped data with a fixed seed, and the cost of a year as the
// trigger and event tables grow by rows that take no part in it; then the rules alone, as the
// simulator plays them without output: a life with no screen, no journal and no records kept.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "app/MainScreenGame.h"
#include "config/ConfigsLoader.h"
#include "config/tables/EventTmpl.h"
#include "config/tables/TriggerTmpl.h"
#include "engine/driver/SceneDriver.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/services/SettingsStore.h"
#include "events/GameEventHelper.h"
#include "events/GameEventObserver.h"
#include "events/GameLife.h"
#include "role/ChatMsgSink.h"
#include "role/GameData.h"
#include "role/LifeSave.h"
#include "role/PlayerRecords.h"
#include "screens/GameMain.h"

namespace {

using namespace config::export_::excel;

const std::string kConfigs = std::string(LOTUS_SOURCE_DIR) + "/resources/configs";

// Takes every message as the log would and lets it go.
class DroppingLog : public ChatMsgSink {
public:
    void ClearMessages() override {}
    void AddMessage(std::shared_ptr<const ChatMsg> msg) override { bytes += msg->content.size(); }
    size_t bytes = 0;
};

class YearCounter : public GameEventObserver {
public:
    void OnYearPassed() override { ++years; }
    int64_t years = 0;
};

// Adds trigger rows and event rows that no year of a life takes part in, until each table holds
// `factor` times its shipped rows: the triggers are for ages no role reaches, the events are in
// groups that nothing names.
void GrowTables(int factor)
{
    const size_t triggerRows = TriggerTmpl::configs.size() * static_cast<size_t>(factor - 1);
    const size_t eventRows = EventTmpl::configs.size() * static_cast<size_t>(factor - 1);
    nlohmann::json triggers = nlohmann::json::array();
    nlohmann::json events = nlohmann::json::array();
    for (size_t i = 0; i < triggerRows; ++i) {
        const int n = static_cast<int>(i);
        triggers.push_back({{"triggerTime", n % 6},
                            {"ageMin", 5000 + n},
                            {"ageMax", 5000 + n},
                            {"eventGroupId", 900000 + n},
                            {"pro", 10000},
                            {"maxState", 1000}});
    }
    for (size_t i = 0; i < eventRows; ++i) {
        const int n = static_cast<int>(i);
        events.push_back({{"id", 900000 + n},
                          {"eventGroupId", 900000 + n},
                          {"eventGroupIdWeight", 1},
                          {"desc", "无人经历的事"}});
    }
    TriggerTmpl::AddConfigsByJson(nlohmann::json{{"data", triggers}}.dump());
    EventTmpl::AddConfigsByJson(nlohmann::json{{"data", events}}.dump());
}

// The main screen without a window, playing lives on the loaded tables.
class Player {
public:
    Player()
    {
        const MainScreenGame game(&log);
        app = game.app;
        main = game.main;
        main->SetObserver(&counter);
    }

    // One whole life, pressing until the game-over screen opens; options: the first link.
    void PlayLife()
    {
        GameData& gameData = GameData::Instance();
        gameData.InitRoleData("李", "青山", 1, {});
        app->ShowGameMain();
        while (!gameData.IsLifeEnd()) {
            GameEventExecutor& executor = main->EventExecutor();
            if (executor.currentEvent != nullptr && !executor.currentOptionsEventId.empty()) {
                main->OnEventChatItemOptionClicked(executor.currentOptionsEventId.back());
            } else {
                main->OnNextYearClicked();
            }
        }
        main->OnNextYearClicked();
        ++lives;
    }

    engine::SceneDriver driver;
    GameApp* app = nullptr;
    GameMain* main = nullptr;
    DroppingLog log;
    YearCounter counter;
    int64_t lives = 0;
};

// A fresh store and role model in a data folder of their own (so no run inherits the history,
// achievements or kept life of an earlier one), replayable draws, the shipped data grown
// `factor` times.
void Prepare(int factor)
{
    const auto folder = std::filesystem::temp_directory_path() / "lotus-lives-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::SettingsStore::Instance().Open((folder / "settings.json").string());
    engine::SettingsStore::Instance().SetDeferredWrites(true);
    engine::Log::SetConsoleOutput(false);
    engine::Random::SeedAll(7);
    GameData::ResetInstance();
    ConfigsLoader::Instance().LoadAllConfigsFromFolder(kConfigs);
    GrowTables(factor);
    GameEventHelper::Instance().Init();
}

void BM_Lives(benchmark::State& state)
{
    Player player;
    Prepare(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        player.PlayLife();
    }
    state.counters["lives"] =
        benchmark::Counter(static_cast<double>(player.lives), benchmark::Counter::kIsRate);
    state.counters["years"] =
        benchmark::Counter(static_cast<double>(player.counter.years), benchmark::Counter::kIsRate);
    state.counters["ns_per_year"] = benchmark::Counter(
        static_cast<double>(player.counter.years), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["years_per_life"] =
        static_cast<double>(player.counter.years) / static_cast<double>(std::max<int64_t>(1, player.lives));
    engine::Log::SetConsoleOutput(true);

    state.counters["trigger_rows"] = static_cast<double>(TriggerTmpl::configs.size());
    state.counters["event_rows"] = static_cast<double>(EventTmpl::configs.size());
}

// Lives of the rules alone on the shipped data, an open option picked at random.
void BM_RulesAlone(benchmark::State& state)
{
    Prepare(1);
    LifeSave::Instance().SetKeeping(false);
    PlayerRecords::Instance().SetKeeping(false);
    DroppingLog log;
    YearCounter counter;
    GameLife life;
    life.SetMessageSink(&log);
    life.SetObserver(&counter);
    engine::Random pick(11);
    int64_t lives = 0;
    for (auto _ : state) {
        GameData& gameData = GameData::Instance();
        gameData.InitRoleData("李", "青山", 1, {});
        life.Begin();
        while (!gameData.IsLifeEnd()) {
            const std::vector<int>& open = life.EventExecutor().currentOptionsEventId;
            if (life.HasOpenOptions()) {
                life.OnEventChatItemOptionClicked(
                    open[static_cast<size_t>(pick.Next(static_cast<int>(open.size())))]);
            } else {
                life.OnNextYearClicked();
            }
        }
        ++lives;
    }
    state.counters["years"] =
        benchmark::Counter(static_cast<double>(counter.years), benchmark::Counter::kIsRate);
    state.counters["ns_per_year"] = benchmark::Counter(
        static_cast<double>(counter.years), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["years_per_life"] =
        static_cast<double>(counter.years) / static_cast<double>(std::max<int64_t>(1, lives));
    LifeSave::Instance().SetKeeping(true);
    PlayerRecords::Instance().SetKeeping(true);
    engine::Log::SetConsoleOutput(true);
}

}  // namespace

// Argument: how many times its shipped size each of the trigger and event tables is made.
BENCHMARK(BM_Lives)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RulesAlone)->Unit(benchmark::kMicrosecond);

// The year loop through the full press path (triggers, draws, rewards, placeholder expansion,
// message building) on the shipped data with a fixed seed, and the cost of a year as the
// trigger and event tables grow by rows that take no part in it.

#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "config/ConfigsLoader.h"
#include "config/tables/EventTmpl.h"
#include "config/tables/TriggerTmpl.h"
#include "engine/GameObject.h"
#include "engine/HeadlessDriver.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "events/GameEventHelper.h"
#include "events/GameEventObserver.h"
#include "role/GameData.h"
#include "screens/ChatMsgSink.h"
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

// Adds `count` trigger rows and `count` event rows that no year of a life takes part in: the
// triggers are for ages no role reaches, the events in groups that nothing names.
void AddInertRows(int count)
{
    nlohmann::json triggers = nlohmann::json::array();
    nlohmann::json events = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        triggers.push_back({{"triggerTime", i % 6}, {"ageMin", 5000 + i}, {"ageMax", 5000 + i},
                            {"eventGroupId", 900000 + i}, {"pro", 10000}, {"maxState", 1000}});
        events.push_back({{"id", 900000 + i}, {"eventGroupId", 900000 + i}, {"eventGroupIdWeight", 1},
                          {"desc", "无人经历的事"}});
    }
    TriggerTmpl::AddConfigsByJson(nlohmann::json{{"data", triggers}}.dump());
    EventTmpl::AddConfigsByJson(nlohmann::json{{"data", events}}.dump());
}

// A headless main screen playing lives on the loaded tables.
class Player {
public:
    Player()
    {
        engine::GameObject* root = engine::GameObject::Create("GameApp");
        app = root->AddComponent<GameApp>();
        engine::GameObject* screen = engine::GameObject::Create("Main", root);
        screen->SetActive(false);
        main = screen->AddComponent<GameMain>();
        app->gameMain = main;
        main->SetChatListPanel(&log);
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

    engine::HeadlessDriver driver;
    GameApp* app = nullptr;
    GameMain* main = nullptr;
    DroppingLog log;
    YearCounter counter;
    int64_t lives = 0;
};

// A fresh store and role model, replayable draws, the shipped data plus `inertRows` rows.
void Prepare(int inertRows)
{
    static const std::string store = (std::filesystem::temp_directory_path() / "lotus-bench-store.json").string();
    std::filesystem::remove(store);
    engine::SettingsStore::Instance().Open(store);
    engine::SettingsStore::Instance().SetDeferredWrites(true);
    engine::Log::SetConsoleOutput(false);
    engine::Random::SeedAll(7);
    GameData::ResetInstance();
    ConfigsLoader::Instance().LoadAllConfigsFromFolder(kConfigs);
    AddInertRows(inertRows);
    GameEventHelper::Instance().Init();
}

void BM_Lives(benchmark::State& state)
{
    Player player;
    Prepare(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        player.PlayLife();
    }
    state.counters["lives"] = benchmark::Counter(static_cast<double>(player.lives), benchmark::Counter::kIsRate);
    state.counters["years"] =
        benchmark::Counter(static_cast<double>(player.counter.years), benchmark::Counter::kIsRate);
    state.counters["ns_per_year"] = benchmark::Counter(
        static_cast<double>(player.counter.years), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["years_per_life"] =
        static_cast<double>(player.counter.years) / static_cast<double>(std::max<int64_t>(1, player.lives));
    engine::Log::SetConsoleOutput(true);
}

}  // namespace

// Argument: inert trigger rows and event rows added to the shipped tables (the shipped data
// itself has a few hundred rows; 10x and 100x its size are reached with the larger counts).
BENCHMARK(BM_Lives)->Arg(0)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// What keeping the player's records costs: a year's test of the yearly achievements, the end of
// a life (its record joins a history of 10 to 10,000 lives kept, every achievement is tested and
// what changed is written), and the kept life's journal written after a press, with the shipped
// achievements over a created role.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "config/ConfigsLoader.h"
#include "engine/services/SettingsStore.h"
#include "role/GameData.h"
#include "role/LifeHistory.h"
#include "role/LifeSave.h"
#include "role/PlayerRecords.h"

namespace {

// The shipped configuration, a store in a folder of its own and a created role.
GameData& BenchRole()
{
    static GameData* data = [] {
        const auto folder = std::filesystem::temp_directory_path() / "lotus-kept-bench";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::SettingsStore::Instance().Open((folder / "settings.json").string());
        ConfigsLoader::Instance().LoadAllConfigsFromFolder(std::string(LOTUS_SOURCE_DIR) +
                                                           "/resources/configs");
        GameData& role = GameData::Instance();
        role.InitRoleData("李", "逍遥", 1, {});
        role.age = 40;
        return &role;
    }();
    return *data;
}

void BM_YearlyAchievements(benchmark::State& state)
{
    GameData& role = BenchRole();
    PlayerRecords& records = PlayerRecords::Instance();
    records.SetKeeping(false);
    for (auto _ : state) {
        records.OnYearPassed(role);
    }
    records.SetKeeping(true);
}
BENCHMARK(BM_YearlyAchievements);

// The end of a life with `state.range(0)` lives kept before it: the record joins the history,
// every achievement is tested and what changed is written. The history is made in a folder of
// its own, then each of a fixed run of lives is timed (the run is as long as the history's
// append interval, so a run pays the history's folding once, as every that many lives do).
void BM_LifeEndWithLivesKept(benchmark::State& state)
{
    GameData& role = BenchRole();
    const auto folder =
        std::filesystem::temp_directory_path() / ("lotus-kept-bench-" + std::to_string(state.range(0)));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        LifeHistory kept;
        kept.Load((folder / LifeHistory::kFileName).string());
        const LifeHistory::Record record = PlayerRecords::RecordOf(role);
        for (int64_t i = 0; i < state.range(0); ++i) {
            kept.Append(record);
        }
        kept.Save();
    }
    engine::SettingsStore::Instance().Open((folder / "settings.json").string());
    PlayerRecords& records = PlayerRecords::Instance();
    records.History();
    for (auto _ : state) {
        records.OnLifeEnded(role);
    }
    state.counters["historyBytes"] =
        static_cast<double>(std::filesystem::file_size(records.History().Path()));
    state.counters["livesBytes"] =
        static_cast<double>(std::filesystem::file_size(records.History().LivesPath()));
    state.counters["livesKept"] = static_cast<double>(records.History().GetTotals().lives);
}
BENCHMARK(BM_LifeEndWithLivesKept)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(LifeHistory::kFoldAfter)
    ->Unit(benchmark::kMicrosecond);

// The journal's writes after a press, `state.range(0)` presses into the life.
void BM_KeptLifeAfterAPress(benchmark::State& state)
{
    GameData& role = BenchRole();
    LifeSave& save = LifeSave::Instance();
    save.OnRoleCreating("李", "逍遥", 1, {});
    save.OnPlayBegins(role);
    for (int64_t i = 0; i < state.range(0); ++i) {
        save.OnPress(0);
    }
    for (auto _ : state) {
        save.OnPress(0);
    }
    state.counters["journalBytes"] = static_cast<double>(std::filesystem::file_size(save.Path()));
    state.counters["pressesBytes"] = static_cast<double>(std::filesystem::file_size(save.PressesPath()));
}
BENCHMARK(BM_KeptLifeAfterAPress)->Arg(10)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The event conditions on the shipped data: every variable condition of the event table tested
// on a role in the middle of a life, and the draw of every event group (attribute, variable and
// talent conditions of each row, then the weighted pick).

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "config/ConfigsLoader.h"
#include "config/tables/EventTmpl.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/services/SettingsStore.h"
#include "events/GameEventHelper.h"
#include "role/GameData.h"
#include "script/GameVarConditionGroup.h"
#include "script/GameVarConditionParser.h"

namespace {

using config::export_::excel::EventTmpl;

// The shipped data loaded, and a role that has lived through 80 random events' statements.
GameData& MidLifeRole()
{
    // Runs once and is shared by both benchmarks. The order matters: the settings store is opened
    // first, the tables are loaded next, and the event groups are set up from the loaded tables
    // before the role is made.
    static GameData* role = [] {
        const auto folder = std::filesystem::temp_directory_path() / "lotus-condition-bench";
        std::filesystem::create_directories(folder);
        engine::SettingsStore::Instance().Open((folder / "settings.json").string());
        engine::SettingsStore::Instance().SetDeferredWrites(true);
        engine::Log::SetConsoleOutput(false);
        engine::Random::SeedAll(7);
        ConfigsLoader::Instance().LoadAllConfigsFromFolder(std::string(LOTUS_SOURCE_DIR) +
                                                           "/resources/configs");
        GameEventHelper::Instance().Init();
        GameData& data = GameData::Instance();
        data.InitRoleData("李", "青山", 1, {});
        // The age is set directly; no years are played to reach it.
        data.age = 40;
        std::vector<const EventTmpl*> withStatements;
        for (const auto& evt : EventTmpl::configs) {
            if (evt->changeVar && !evt->changeVar->empty()) {
                withStatements.push_back(evt.get());
            }
        }
        // A generator of its own with a fixed seed, so the same 80 events are drawn in each run.
        // An event can be drawn more than once.
        std::mt19937 random(7);
        // The check for an empty list also guards the remainder below against a division by zero.
        for (int i = 0; i < 80 && !withStatements.empty(); ++i) {
            data.SetVarsValue(*withStatements[random() % withStatements.size()]);
        }
        return &data;
    }();
    return *role;
}

void BM_ShippedVariableConditions(benchmark::State& state)
{
    const GameData& role = MidLifeRole();
    std::vector<const GameVarConditionGroup*> groups;
    for (const auto& evt : EventTmpl::configs) {
        if (evt->varCdt && !evt->varCdt->empty()) {
            // Parsed before the loop, so only the matching is timed. Events with a null or empty
            // condition are left out.
            groups.push_back(GameVarConditionParser::Instance().Parse(*evt->varCdt));
        }
    }
    int64_t held = 0;
    for (auto _ : state) {
        for (const GameVarConditionGroup* group : groups) {
            held += group->MatchCondition(role.GetVarContext()) ? 1 : 0;
        }
    }
    // Uses the sum, so the compiler cannot drop the matching as dead code.
    benchmark::DoNotOptimize(held);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(groups.size()));
    state.counters["conditions"] = static_cast<double>(groups.size());
}
BENCHMARK(BM_ShippedVariableConditions);

void BM_ShippedGroupDraws(benchmark::State& state)
{
    GameData& role = MidLifeRole();
    std::vector<GameEventGroup*> groups;
    size_t rows = 0;
    for (const auto& [id, group] : GameEventHelper::Instance().evtGroupDic) {
        // Copied to a flat list, so that walking the dictionary is not part of the time.
        groups.push_back(group.get());
        rows += group->evtList.size();
    }
    for (auto _ : state) {
        for (GameEventGroup* group : groups) {
            benchmark::DoNotOptimize(group->RandomSelect(role));
        }
    }
    // The rate is per row, not per draw: a group of 12 rows counts as 12 items, as a draw tests
    // the conditions of its rows.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows));
    state.counters["groups"] = static_cast<double>(groups.size());
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ShippedGroupDraws);

}  // namespace

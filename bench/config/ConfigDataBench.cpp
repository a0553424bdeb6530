// Lookups the year loop makes many times a year (table rows by key, texts, constant draws,
// random names) and the cost of loading a large table.
#include <benchmark/benchmark.h>

#include <string>

#include "config/StringConfig.h"
#include "config/tables/ConfigDataTools.h"
#include "config/tables/EventTmpl.h"
#include "config/tables/MaleName.h"
#include "config/tables/SurName.h"
#include "config/tables/TriggerTmpl.h"

using namespace config::export_::excel;

namespace {

// A table file of `rows` events with ids 10000, 10001, ...
std::string EventFile(int rows)
{
    std::string json = "{\"data\": [";
    for (int i = 0; i < rows; ++i) {
        // Ten consecutive rows share an event group: ids 10000 to 10009 get group 0, 10010 to
        // 10019 get group 1.
        json +=
            (i ? "," : "") + std::string("{\"id\": ") + std::to_string(10000 + i) +
            ", \"eventGroupId\": " + std::to_string(i / 10) +
            ", \"eventGroupIdWeight\": 10, \"desc\": \"某年{name}遇到了一位老者\", \"rewardAttr\": [1, 1, 5],"
            " \"attrCdt\": [2, 3, 4], \"talentCdt\": [1, 3], \"varCdt\": \"a>0\"}";
    }
    return json + "]}";
}

// The table is filled before the timed loop. The id advances by 7 modulo the row count, and as 7
// shares no factor with 100 or 5000, every row is visited before one repeats: with 100 rows the
// ids go 0, 7, ... 98, 5. A row count divisible by 7 would reach only a seventh of them.
void BM_EventTmplFind(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    EventTmpl::AddConfigsByJson(EventFile(rows));
    int32_t id = 0;
    for (auto _ : state) {
        const auto& row = EventTmpl::Find(10000 + id);
        benchmark::DoNotOptimize(row.get());
        id = (id + 7) % rows;
    }
}
BENCHMARK(BM_EventTmplFind)->Arg(100)->Arg(5000);

void BM_EventTmplLoad(benchmark::State& state)
{
    // Built once outside the loop, so the time and the byte rate cover loading the text, not
    // generating it.
    const std::string json = EventFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        EventTmpl::AddConfigsByJson(json);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
}
BENCHMARK(BM_EventTmplLoad)->Arg(1000);

void BM_TriggerWalk(benchmark::State& state)
{
    std::string json = "{\"data\": [";
    for (int i = 0; i < 200; ++i) {
        // Lower ages run from 0 to 99 twice. For age 50 the rows starting at 0 to 50 match, 51 in
        // each round, so 102 of the 200 count and the branch goes both ways.
        json += (i ? "," : "") + std::string("{\"ageMin\": ") + std::to_string(i % 100) +
                ", \"ageMax\": 120, \"eventGroupId\": 1, \"pro\": 100, \"triggerTime\": 0}";
    }
    TriggerTmpl::AddConfigsByJson(json + "]}");
    for (auto _ : state) {
        int matched = 0;
        for (const auto& row : TriggerTmpl::configs) {
            matched += row->ageMin <= 50 && 50 <= row->ageMax ? 1 : 0;
        }
        benchmark::DoNotOptimize(matched);
    }
}
BENCHMARK(BM_TriggerWalk);

void BM_StringConfigGetValueById(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 500; ++i) {
        text += "Update_" + std::to_string(i) + ":text number " + std::to_string(i) + "\n";
    }
    StringConfig::LoadFromFile(text);
    int32_t id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StringConfig::GetValue("Update", id));
        // 13 shares no factor with 500, so the ids cover Update_0 to Update_499 before repeating,
        // and the modulo keeps them within the loaded keys.
        id = (id + 13) % 500;
    }
}
BENCHMARK(BM_StringConfigGetValueById);

void BM_RandomConstantValueList(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 20; ++i) {
        // All twenty keys carry the number 12 that the timed call passes as its first argument.
        text += "VAL_12_" + std::to_string(i) + ":宗门" + std::to_string(i) + "\n";
    }
    StringConfig::LoadFromFile(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(StringConfig::RandomConstantValueList(12, 7));
    }
}
BENCHMARK(BM_RandomConstantValueList);

void BM_RandomFullName(benchmark::State& state)
{
    // Three surnames and two given names, so at most six different full names can come out.
    SurName::AddConfigsByJson(R"({"data": [{"surName": "李"}, {"surName": "王"}, {"surName": "欧阳"}]})");
    MaleName::AddConfigsByJson(R"({"data": [{"name": "逍遥"}, {"name": "长风"}]})");
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConfigDataTools::RandomFullName(1));
    }
}
BENCHMARK(BM_RandomFullName);

}  // namespace

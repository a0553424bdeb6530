// What the simulator's writers spend on one message's texts, apart from the rules: a message
// written as a JSON string (--format jsonl) and stripped of its markup (--format text), over
// messages shaped like the shipped events' (a sprite, Chinese sentences with a few ASCII
// digits and signs, now and then a coloured or linked stretch).
//
//   build/release/bench/tools/sim_text_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/text/RichTextMarkup.h"
#include "tools/lotusreach-sim/JsonString.h"

namespace {

// Headers and contents as the simulator's messages carry them.
const std::vector<std::string>& Messages()
{
    static const std::vector<std::string> messages{
        "1岁",
        "<sprite=165/>你是家里的头一个孩子，父亲费伯阳一夜没合眼，天亮时给你取名费朗。",
        "",
        "<sprite=165/>父亲是十里八乡唯一的郎中，家里药香不断。（根骨+1）",
        "测灵",
        "<sprite=165/>测灵石亮起四道浅浅的光，测灵师点点头：四色灵脉，勤修苦练，或可一搏。",
        "4岁",
        "这一年过的平平淡淡!",
        "仙缘",
        "<sprite=165/>赤霄丹宗在柳溪村设台收徒，<color=#ff8800>你排在第三十七个</color>。"
        "<link=evt:1303>上台一试</link> <link=evt:1304>转身回家</link>",
    };
    return messages;
}

// Sets the bytes and items processed for one pass over Messages() per iteration.
void CountMessages(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (const std::string& text : Messages()) {
        bytes += text.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * Messages().size()));
}

void BM_JsonString(benchmark::State& state)
{
    std::string line;
    for (auto _ : state) {
        for (const std::string& text : Messages()) {
            line.clear();
            JsonString::Append(line, text);
            benchmark::DoNotOptimize(line.data());
        }
    }
    CountMessages(state);
}
BENCHMARK(BM_JsonString);

void BM_StrippedMarkup(benchmark::State& state)
{
    std::string line;
    for (auto _ : state) {
        for (const std::string& text : Messages()) {
            line.clear();
            engine::RichTextMarkup::AppendStripped(text, line);
            benchmark::DoNotOptimize(line.data());
        }
    }
    CountMessages(state);
}
BENCHMARK(BM_StrippedMarkup);

}  // namespace

// Rich-text label costs: laying out and measuring a 1,000-character message with colour and
// link markup in the system CJK font, and hit-testing links in it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Font.h"
#include "engine/RichTextMarkup.h"
#include "engine/TextLayout.h"
#include "engine/Utf8.h"

namespace {

// About 1,000 visible characters of Chinese and Latin text with colour, size and link tags.
std::string LongMessage()
{
    const std::string piece =
        "他在<color=#ff8800>山中</color>修炼了一年, 悟得 <b>Qi</b> 之道。<link=evt:7>继续</link> "
        "<size=24>大</size>";
    std::string message;
    while (engine::Utf8::Length(engine::RichTextMarkup::StripMarkup(message)) < 1000) {
        message += piece;
    }
    return message;
}

engine::TextLayoutSettings Settings()
{
    engine::TextLayoutSettings settings;
    settings.font = engine::Font::Default().get();
    settings.fontSize = 20.0f;
    settings.width = 600.0f;
    return settings;
}

void BM_LayoutAndMeasureLongMessage(benchmark::State& state)
{
    const std::string message = LongMessage();
    const engine::TextLayoutSettings settings = Settings();
    for (auto _ : state) {
        const engine::RichTextDocument document = engine::RichTextMarkup::Parse(message, settings.fontSize);
        const engine::TextLayout layout = engine::TextLayout::Build(document, settings);
        benchmark::DoNotOptimize(layout.Height());
    }
    state.counters["chars"] = static_cast<double>(engine::Utf8::Length(engine::RichTextMarkup::StripMarkup(message)));
}
BENCHMARK(BM_LayoutAndMeasureLongMessage);

void BM_HitTestLongMessage(benchmark::State& state)
{
    const std::string message = LongMessage();
    const engine::TextLayoutSettings settings = Settings();
    const engine::RichTextDocument document = engine::RichTextMarkup::Parse(message, settings.fontSize);
    const engine::TextLayout layout = engine::TextLayout::Build(document, settings);
    float x = 0.0f;
    float y = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(layout.GlyphAt(x, y));
        x = x + 37.0f > settings.width ? 0.0f : x + 37.0f;
        y = y + 13.0f > layout.Height() ? 0.0f : y + 13.0f;
    }
}
BENCHMARK(BM_HitTestLongMessage);

}  // namespace

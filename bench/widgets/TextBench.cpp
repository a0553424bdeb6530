// Rich-text label costs with the system CJK font: laying out and measuring a 1,000-character
// message with colour, size and link markup, and finding the link under screen points in it.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/driver/SceneDriver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/sdl/font/TtfFont.h"
#include "engine/text/RichTextMarkup.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Text.h"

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

// A 600-unit wide message label of size 20 at the screen's bottom-left.
engine::Text& MessageLabel()
{
    // Measured with the system font, as the game measures it.
    engine::TtfFont::ReadSystemFonts();
    engine::GameObject* object = engine::GameObject::Create("Message");
    engine::RectTransform& rect = object->GetRectTransform();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({600, 1000});
    engine::Text* text = object->AddComponent<engine::Text>();
    text->SetFontSize(20);
    return *text;
}

void BM_LayoutAndMeasureLongMessage(benchmark::State& state)
{
    engine::SceneDriver driver;
    engine::Text& text = MessageLabel();
    const std::string messages[2] = {LongMessage(), LongMessage() + "!"};
    int which = 0;
    for (auto _ : state) {
        text.SetText(messages[which]);
        which = 1 - which;
        benchmark::DoNotOptimize(text.PreferredHeight());
        benchmark::DoNotOptimize(text.PreferredWidth());
    }
    state.counters["chars"] =
        static_cast<double>(engine::Utf8::Length(engine::RichTextMarkup::StripMarkup(messages[0])));
    state.counters["lines"] = static_cast<double>(text.GetLayout().Lines().size());
}
BENCHMARK(BM_LayoutAndMeasureLongMessage);

void BM_FindLinkInLongMessage(benchmark::State& state)
{
    engine::SceneDriver driver;
    engine::Text& text = MessageLabel();
    text.SetText(LongMessage());
    const float height = text.PreferredHeight();
    float x = 0.0f;
    float y = 1000.0f;
    int found = 0;
    for (auto _ : state) {
        found += text.FindLink({x, y}).has_value() ? 1 : 0;
        x = x + 37.0f > 600.0f ? 0.0f : x + 37.0f;
        y = y - 13.0f < 1000.0f - height ? 1000.0f : y - 13.0f;
    }
    state.counters["hitRate"] =
        benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FindLinkInLongMessage);

}  // namespace

// The main screen's message log with 1,000 and 100,000 messages of mixed lengths, measured with
// the system CJK font on a phone-sized log (1000 x 1500, text size 30): one frame at the end and
// in the middle of the log while the player pages through it (rows bound again, their labels laid
// out as the renderer would, their heights checked), an idle frame, appending one message, and
// a full scroll from the top to the bottom, a page per frame. A log's frames and appends should
// cost the same at both lengths. And the heap the log holds over lives played one after another.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/driver/SceneDriver.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/font/TtfFont.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "role/ChatMsg.h"
#include "screens/GameMainChatItem.h"
#include "screens/GameMainChatListPanel.h"

namespace {

constexpr int kMessages = 100000;

constexpr const char* kLayout = R"({"objects": [{
  "name": "Canvas", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [1000, 1500]},
  "children": [{
    "name": "ChatList", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    "components": [{"type": "ScrollRect", "settings": {"content": "Canvas/ChatList/Viewport/Content",
                                                      "viewport": "Canvas/ChatList/Viewport", "horizontal": false}}],
    "children": [{
      "name": "Viewport", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "components": [{"type": "Image"}, {"type": "Mask"}],
      "children": [{
        "name": "Content",
        "components": [{"type": "GameMainChatListPanel",
                        "settings": {"padding": {"left": 20, "right": 20, "top": 10, "bottom": 10}, "spacing": 12}}],
        "children": [{
          "name": "Row", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [-40, 40]},
          "components": [{"type": "GameMainChatItem", "settings": {
            "chatHeader": "Canvas/ChatList/Viewport/Content/Row/Header",
            "chatContent": "Canvas/ChatList/Viewport/Content/Row/Content"}}],
          "children": [
            {"name": "Header", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [110, 0]},
             "components": [{"type": "Text", "settings": {"fontSize": 26, "color": "orange"}}]},
            {"name": "Content", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1],
                                         "anchoredPosition": [120, 0], "sizeDelta": [-120, 0]},
             "components": [{"type": "Text", "settings": {"fontSize": 30}}]}]
        }]
      }]
    }]
  }]
}]})";

// Messages like the game's: one to a few sentences, some with colour and option links. A
// message's texts follow from its distance to the end of the log, so logs of any length end in
// the same messages and their frames at the end lay out the same rows.
std::vector<std::shared_ptr<const ChatMsg>> Messages(int count)
{
    const std::vector<std::string> pieces{
        "你在山中静坐修炼，灵气缓缓流入经脉。",
        "<color=red>心魔</color>来袭，你咬牙坚持。",
        "一位云游道人路过，与你论道三日。",
        "<link=evt:12>拜师</link> 或 <link=evt:13>离去</link>",
        "这一年过的平平淡淡!",
        "Qi flows; 悟性 +1。",
    };
    std::vector<std::shared_ptr<const ChatMsg>> messages;
    messages.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string content;
        const auto fromEnd = static_cast<std::uint32_t>(count - 1 - i);
        std::uint32_t seed = fromEnd + 7u;
        seed = (seed ^ (seed >> 16)) * 0x7feb352du;
        seed = (seed ^ (seed >> 15)) * 0x846ca68bu;
        seed ^= seed >> 16;
        const std::uint32_t length = 1 + (seed >> 8) % 5;
        for (std::uint32_t p = 0; p < length; ++p) {
            content += pieces[(seed >> (4 * p)) % pieces.size()];
        }
        messages.push_back(
            std::make_shared<const ChatMsg>(fromEnd % 4 == 0 ? std::to_string(i / 4) + "岁" : "", content));
    }
    return messages;
}

// A loaded log holding the messages, laid out and settled, with a render hook that lays out
// the labels of the rows in use, as drawing them would.
class Log {
public:
    explicit Log(int count)
    {
        // Measured with the system font, as the game measures it.
        engine::TtfFont::ReadSystemFonts();
        engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
        GameMainChatListPanel::Register(registry);
        GameMainChatItem::Register(registry);
        driver.LoadText(kLayout);
        panel = &driver.Get<GameMainChatListPanel>("Canvas/ChatList/Viewport/Content");
        scroll = &driver.Get<engine::ScrollRect>("Canvas/ChatList");
        engine::Scene::Instance().SetRenderHook([this] { Draw(); });
        panel->SetItems(Messages(count));
        driver.Step(4);
    }

    // Moves to normalised position `p` and lets the log settle.
    void ScrollTo(float p)
    {
        scroll->SetNormalizedPosition({0, p});
        driver.Step(4);
    }
    // The normalised distance of one viewport along the log.
    float Page() const { return 1500.0f / (panel->ViewHeight() - 1500.0f); }

    engine::SceneDriver driver;
    GameMainChatListPanel* panel = nullptr;
    engine::ScrollRect* scroll = nullptr;

private:
    void Draw() const
    {
        for (engine::GameObject* row : panel->GetGameObject().GetChildren()) {
            if (row->ActiveSelf()) {
                const auto* item = row->GetComponent<GameMainChatItem>();
                benchmark::DoNotOptimize(item->chatHeader->GetLayout().Height());
                benchmark::DoNotOptimize(item->chatContent->GetLayout().Height());
            }
        }
    }
};

// One frame while paging between two neighbouring pages around `at`: every row in view is
// bound again (its texts set, laid out by the drawing, its height checked a frame later).
void PagingFrame(benchmark::State& state, float at)
{
    Log log(static_cast<int>(state.range(0)));
    const float other = at + (at > 0.5f ? -log.Page() : log.Page());
    log.ScrollTo(other);
    log.ScrollTo(at);
    bool flip = false;
    for (auto _ : state) {
        log.scroll->SetNormalizedPosition({0, flip ? at : other});
        log.driver.Step();
        flip = !flip;
    }
    state.counters["rows"] = static_cast<double>(log.panel->GetGameObject().GetChildCount());
}

void BM_LogFrameAtTheEnd(benchmark::State& state)
{
    PagingFrame(state, 0.0f);
}
BENCHMARK(BM_LogFrameAtTheEnd)->Arg(1000)->Arg(kMessages)->Unit(benchmark::kMillisecond);

void BM_LogFrameInTheMiddle(benchmark::State& state)
{
    PagingFrame(state, 0.5f);
}
BENCHMARK(BM_LogFrameInTheMiddle)->Arg(1000)->Arg(kMessages)->Unit(benchmark::kMillisecond);

void BM_LogIdleFrame(benchmark::State& state)
{
    Log log(static_cast<int>(state.range(0)));
    log.ScrollTo(0.5f);
    for (auto _ : state) {
        log.driver.Step();
    }
}
BENCHMARK(BM_LogIdleFrame)->Arg(1000)->Arg(kMessages)->Unit(benchmark::kMillisecond);

// Appending one message to a log at its end: the frame that lays the log out again and
// follows the new end (the next iteration's frame also checks the new row's height).
void BM_LogAppendOneMessage(benchmark::State& state)
{
    Log log(static_cast<int>(state.range(0)));
    const std::vector<std::shared_ptr<const ChatMsg>> extra = Messages(64);
    size_t next = 0;
    for (auto _ : state) {
        log.panel->AddMessage(extra[next++ % extra.size()]);
        log.driver.Step();
    }
    state.counters["messages"] = static_cast<double>(log.panel->ItemCount());
}
BENCHMARK(BM_LogAppendOneMessage)->Arg(1000)->Arg(kMessages)->Unit(benchmark::kMillisecond);

// From the first message to the last, a page per frame.
void BM_LogFullScrollTopToBottom(benchmark::State& state)
{
    Log log(kMessages);
    const float page = log.Page();
    int frames = 0;
    for (auto _ : state) {
        frames = 0;
        for (float p = 1.0f; p > 0.0f; p -= page) {
            log.scroll->SetNormalizedPosition({0, p});
            log.driver.Step();
            ++frames;
        }
        log.scroll->SetNormalizedPosition({0, 0});
        log.driver.Step();
        ++frames;
    }
    state.counters["frames"] = frames;
    state.counters["perFrame"] =
        benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rows"] = static_cast<double>(log.panel->GetGameObject().GetChildCount());
}
BENCHMARK(BM_LogFullScrollTopToBottom)->Unit(benchmark::kMillisecond)->Iterations(2);

// The measuring pass alone: 100,000 new messages laid out once on the template.
void BM_LogSetItemsFirstPass(benchmark::State& state)
{
    engine::SceneDriver driver;
    GameMainChatListPanel::Register(engine::ComponentRegistry::Instance());
    GameMainChatItem::Register(engine::ComponentRegistry::Instance());
    driver.LoadText(kLayout);
    auto& panel = driver.Get<GameMainChatListPanel>("Canvas/ChatList/Viewport/Content");
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<std::shared_ptr<const ChatMsg>> messages = Messages(kMessages);
        state.ResumeTiming();
        panel.SetItems(messages);
        driver.Step();
    }
}
BENCHMARK(BM_LogSetItemsFirstPass)->Unit(benchmark::kMillisecond)->Iterations(1);

// Lives one after another in one log: each empties it and fills it with 300 messages, laid out
// and settled. The heap in use after the first life and after the last, and its growth per life
// (flat when the log keeps nothing of the lives before).
void BM_LogHeapOverLives(benchmark::State& state)
{
    Log log(0);
    std::size_t afterFirst = 0;
    long lives = 0;
    for (auto _ : state) {
        log.panel->ClearMessages();
        for (const auto& msg : Messages(300)) {
            log.panel->AddMessage(msg);
        }
        log.driver.Step(4);
        if (++lives == 1) {
            afterFirst = mallinfo2().uordblks;
        }
    }
    const std::size_t last = mallinfo2().uordblks;
    state.counters["heap_first_life_kb"] = static_cast<double>(afterFirst) / 1024.0;
    state.counters["heap_last_life_kb"] = static_cast<double>(last) / 1024.0;
    state.counters["growth_per_life_bytes"] =
        lives > 1
            ? (static_cast<double>(last) - static_cast<double>(afterFirst)) / static_cast<double>(lives - 1)
            : 0.0;
}
BENCHMARK(BM_LogHeapOverLives)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

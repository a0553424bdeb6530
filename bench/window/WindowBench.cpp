#include <benchmark/benchmark.h>

#include <SDL.h>

#include <sys/resource.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>
#include <string>

#include "XvfbDisplay.h"
#include "app/GameApp.h"
#include "app/GameStartup.h"
#include "app/ScriptDriver.h"
#include "engine/driver/SceneDriver.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/sdl/SceneRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/services/Random.h"
#include "engine/ui/Toggle.h"
#include "role/ChatMsgSink.h"
#include "role/GameData.h"
#include "screens/GameMain.h"
#include "screens/GameMainChatItem.h"
#include "screens/GameMainChatListPanel.h"

namespace {

constexpr float kWidth = 720.0f;
constexpr float kHeight = 1280.0f;
constexpr float kDeltaTime = 1.0f / 60.0f;

// The game's screen set loaded and its first frame run, as the program starts it.
void StartGame(engine::SceneDriver& driver)
{
    engine::Random::SeedAll(7);
    engine::Screen::SetSize(kWidth, kHeight);
    GameStartup::Prepare();
    driver.LoadResource(GameStartup::kScreenSet);
    driver.Step();
}

// The first message sink on or below an object, or null.
ChatMsgSink* SinkBelow(const engine::GameObject& object)
{
    ChatMsgSink* found = nullptr;
    object.VisitComponentsInChildren(true, [&found](engine::Component& component) {
        found = dynamic_cast<ChatMsgSink*>(&component);
        return found == nullptr;
    });
    return found;
}

// The message log of the main screen (the sink on or below the object named ChatList), or null.
ChatMsgSink* FindLog(ScriptDriver& script)
{
    try {
        return SinkBelow(script.Resolve("ChatList"));
    } catch (const ScriptDriver::Failure&) {
    }
    return nullptr;
}

// 100,000 messages like the game's: a header every seventh, colour and a link in each.
void Fill(ChatMsgSink& log)
{
    log.ClearMessages();
    for (int i = 0; i < 100000; ++i) {
        log.AddMessage(std::make_shared<ChatMsg>(i % 7 == 0 ? std::to_string(i / 7 + 1) + "岁" : "",
                                                 "这一年你在山中修炼，<color=#B5343C>气运+1</color>。第" +
                                                     std::to_string(i) + "条消息，<link=1>继续</link>。"));
    }
}

long PeakRssKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long CurrentRssKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Frames for a script driver: each a step of `driver` drawn offscreen by `picture`.
ScriptDriver::FrameStepper DrawnFrames(engine::SceneDriver& driver, engine::OffscreenRenderer& picture)
{
    return [&driver, &picture](int frames) {
        for (int i = 0; i < frames; ++i) {
            driver.Step();
            picture.Draw();
        }
    };
}

// Frames for a script driver: each a frame of the real window.
ScriptDriver::FrameStepper WindowFrames(engine::SdlWindow& window)
{
    return [&window](int frames) {
        for (int i = 0; i < frames; ++i) {
            window.RunFrame(kDeltaTime);
        }
    };
}

// Plays one whole life through the screens as a player would: start, names and next on
// creation, two points and next on allocation, next year until the game-over screen (open options chosen, the
// last one offered), restart. The number of presses.
long PlayOneLife(ScriptDriver& script)
{
    for (const char* line :
         {"click StartButton", "frames 2", "type SurnameInput 林", "type NameInput 清远", "click NextButton",
          "frames 2", "click Attr1/Plus", "click Attr2/Plus", "click NextButton", "frames 2"}) {
        script.Execute(line);
    }
    auto* main = script.Resolve("Canvas/GameMain").GetComponent<GameMain>();
    long presses = 0;
    while (!script.Resolve("GameOver").ActiveInHierarchy() && presses < 100000) {
        if (main->HasOpenOptions()) {
            main->OnEventChatItemOptionClicked(main->EventExecutor().currentOptionsEventId.back());
        } else {
            script.Execute("click NextYearButton");
        }
        script.Execute("frames 1");
        ++presses;
    }
    script.Execute("click RestartButton");
    script.Execute("frames 2");
    return presses;
}

// From an empty process state to the first frame drawn: the configuration and the screen set
// loaded, the start-up run, the start screen drawn at 720 x 1280 (software renderer).
void BM_StartToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        engine::SceneDriver driver(kDeltaTime);
        StartGame(driver);
        engine::OffscreenRenderer picture(static_cast<int>(kWidth), static_cast<int>(kHeight),
                                          {kWidth, kHeight});
        picture.Draw();
        benchmark::DoNotOptimize(picture.Surface());
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The game started on the main screen, its log empty; its log, or null when the screen set has
// none.
ChatMsgSink* MainScreen(engine::SceneDriver& driver)
{
    StartGame(driver);
    std::ostringstream ignored;
    ScriptDriver script(
        ignored, [&driver](int frames) { driver.Step(frames); }, kDeltaTime);
    ChatMsgSink* log = FindLog(script);
    if (log == nullptr || GameApp::Instance() == nullptr) {
        return nullptr;
    }
    GameApp::Instance()->ShowGameMain();
    driver.Step();
    return log;
}

// The game started on the main screen with 100,000 messages in its log, laid out; its log, or
// null when the screen set has none.
ChatMsgSink* MainScreenWithFullLog(engine::SceneDriver& driver)
{
    ChatMsgSink* log = MainScreen(driver);
    if (log != nullptr) {
        Fill(*log);
        driver.Step(2);
    }
    return log;
}

// One frame of the main screen (run and drawn at 720 x 1280 by the software renderer) with
// 100,000 messages in its log, scrolled to the end as a player reads it.
void BM_MainScreenFrameWith100000Messages(benchmark::State& state)
{
    engine::SceneDriver driver(kDeltaTime);
    ChatMsgSink* log = MainScreenWithFullLog(driver);
    if (log == nullptr) {
        state.SkipWithError("the screen set has no message log (ChatList) yet");
        return;
    }
    engine::OffscreenRenderer picture(static_cast<int>(kWidth), static_cast<int>(kHeight), {kWidth, kHeight});
    picture.Draw();
    for (auto _ : state) {
        engine::Scene::Instance().Step(kDeltaTime);
        picture.Draw();
    }
    state.counters["glyphs"] = picture.Renderer().GlyphsDrawn();
    state.counters["graphics"] = picture.Renderer().GraphicsDrawn();
}
BENCHMARK(BM_MainScreenFrameWith100000Messages)->Unit(benchmark::kMillisecond);

// The same main screen while its log grows by one message a frame (the log scrolled to the end
// moves every frame): the append, the frame's run and its drawing.
void BM_MainScreenFrameWith100000MessagesGrowing(benchmark::State& state)
{
    engine::SceneDriver driver(kDeltaTime);
    ChatMsgSink* log = MainScreenWithFullLog(driver);
    if (log == nullptr) {
        state.SkipWithError("the screen set has no message log (ChatList) yet");
        return;
    }
    engine::OffscreenRenderer picture(static_cast<int>(kWidth), static_cast<int>(kHeight), {kWidth, kHeight});
    picture.Draw();
    int added = 0;
    for (auto _ : state) {
        log->AddMessage(std::make_shared<ChatMsg>(
            "", "又一年过去，<color=#B5343C>修为+" + std::to_string(++added) + "</color>。"));
        engine::Scene::Instance().Step(kDeltaTime);
        picture.Draw();
    }
    state.counters["glyphs"] = picture.Renderer().GlyphsDrawn();
}
BENCHMARK(BM_MainScreenFrameWith100000MessagesGrowing)->Unit(benchmark::kMillisecond);

// The game drawn offscreen (720 x 1280, software renderer) on its main screen, first with an
// empty log, then holding 100,000 messages: the resident memory at each and the process's peak
// (its own only when run alone: --benchmark_filter=MainScreenMemory).
void BM_MainScreenMemoryWith100000Messages(benchmark::State& state)
{
    for (auto _ : state) {
        engine::SceneDriver driver(kDeltaTime);
        ChatMsgSink* log = MainScreen(driver);
        if (log == nullptr) {
            state.SkipWithError("the screen set has no message log (ChatList) yet");
            return;
        }
        engine::OffscreenRenderer picture(static_cast<int>(kWidth), static_cast<int>(kHeight),
                                          {kWidth, kHeight});
        picture.Draw();
        const long empty = CurrentRssKilobytes();
        Fill(*log);
        driver.Step(2);
        picture.Draw();
        engine::Scene::Instance().Step(kDeltaTime);
        picture.Draw();
        const long full = CurrentRssKilobytes();
        state.counters["rss_empty_log_mb"] = static_cast<double>(empty) / 1024.0;
        state.counters["rss_mb"] = static_cast<double>(full) / 1024.0;
        state.counters["peak_rss_mb"] = static_cast<double>(PeakRssKilobytes()) / 1024.0;
    }
}
BENCHMARK(BM_MainScreenMemoryWith100000Messages)->Unit(benchmark::kMillisecond)->Iterations(1);

// The list kit's example log (tests/screens/fixtures/chat_log.json) at the main screen log's size
// (672 x 720 on a 720 x 1280 screen) with 100,000 messages: one frame run and drawn at 720 x 1280.
void BM_LogFrameWith100000Messages(benchmark::State& state)
{
    engine::SceneDriver driver(kDeltaTime);
    engine::Screen::SetSize(kWidth, kHeight);
    GameStartup::RegisterComponents();
    GameMainChatListPanel::Register(engine::ComponentRegistry::Instance());
    GameMainChatItem::Register(engine::ComponentRegistry::Instance());
    std::ifstream file(LOTUS_SOURCE_DIR "/tests/screens/fixtures/chat_log.json");
    std::stringstream text;
    text << file.rdbuf();
    nlohmann::json layout = nlohmann::json::parse(text.str(), nullptr, false);
    if (layout.is_discarded()) {
        state.SkipWithError("no example log layout");
        return;
    }
    layout["objects"][0]["rect"]["anchoredPosition"] = {24, 176};
    layout["objects"][0]["rect"]["sizeDelta"] = {672, 720};
    driver.LoadText(layout.dump());
    ChatMsgSink* log = driver.Find("Canvas") != nullptr ? SinkBelow(driver.Get("Canvas")) : nullptr;
    if (log == nullptr) {
        state.SkipWithError("the example log has no message list");
        return;
    }
    Fill(*log);
    driver.Step(2);
    engine::OffscreenRenderer picture(static_cast<int>(kWidth), static_cast<int>(kHeight), {kWidth, kHeight});
    picture.Draw();
    for (auto _ : state) {
        engine::Scene::Instance().Step(kDeltaTime);
        picture.Draw();
    }
    state.counters["glyphs"] = picture.Renderer().GlyphsDrawn();
    state.counters["graphics"] = picture.Renderer().GraphicsDrawn();
}
BENCHMARK(BM_LogFrameWith100000Messages)->Unit(benchmark::kMillisecond);

// A life played with auto-advance on for up to 6,000 frames (100 s), every frame run and drawn at 720 x 1280
// by the software renderer (options are chosen as they are offered): the longest frame and the mean, in ms.
void BM_FramesWithAutoAdvance(benchmark::State& state)
{
    engine::SceneDriver driver(kDeltaTime);
    StartGame(driver);
    engine::OffscreenRenderer picture(static_cast<int>(kWidth), static_cast<int>(kHeight), {kWidth, kHeight});
    std::ostringstream ignored;
    ScriptDriver script(ignored, DrawnFrames(driver, picture), kDeltaTime);
    double longest = 0.0;
    double total = 0.0;
    long frames = 0;
    for (auto _ : state) {
        try {
            for (const char* line :
                 {"click StartButton", "frames 2", "type SurnameInput 林", "type NameInput 清远",
                  "click NextButton", "frames 2", "click Attr1/Plus", "click Attr2/Plus", "click NextButton",
                  "frames 2", "click AutoAdvance"}) {
                script.Execute(line);
            }
            auto* main = script.Resolve("Canvas/GameMain").GetComponent<GameMain>();
            for (int i = 0; i < 6000 && !script.Resolve("GameOver").ActiveInHierarchy(); ++i) {
                if (main->HasOpenOptions()) {
                    main->OnEventChatItemOptionClicked(main->EventExecutor().currentOptionsEventId.back());
                }
                const auto start = std::chrono::steady_clock::now();
                driver.Step();
                picture.Draw();
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
                longest = std::max(longest, ms);
                total += ms;
                ++frames;
            }
            if (script.Resolve("GameOver").ActiveInHierarchy()) {
                script.Execute("click RestartButton");
                script.Execute("frames 2");
            }
        } catch (const ScriptDriver::Failure& failure) {
            state.SkipWithError(failure.what());
            return;
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["longest_frame_ms"] = longest;
    state.counters["mean_frame_ms"] = frames > 0 ? total / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_FramesWithAutoAdvance)->Unit(benchmark::kMillisecond)->Iterations(1);

// CPU use of the game's window left alone for 10 s on the start screen (a private Xvfb), in
// per cent of one core, and the frames it drew meanwhile.
void BM_IdleWindowCpuOver10Seconds(benchmark::State& state)
{
    engine_test::XvfbDisplay display;
    if (!display.Started()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    engine::SdlWindow::Options options;
    options.reference = {kWidth, kHeight};
    options.width = 450;
    options.height = 800;
    engine::SdlWindow window(options);
    engine::SceneDriver driver(kDeltaTime);
    StartGame(driver);
    // Settle: the first frames and the display's own events.
    for (int i = 0; i < 20; ++i) {
        window.RunOnce(20);
    }
    for (auto _ : state) {
        const long framesBefore = window.FramesDrawn();
        const double cpuBefore = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            window.RunOnce(static_cast<int>(left.count()) + 1);
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpuBefore) / wall;
        state.counters["frames"] = static_cast<double>(window.FramesDrawn() - framesBefore);
    }
}
BENCHMARK(BM_IdleWindowCpuOver10Seconds)->Unit(benchmark::kSecond)->Iterations(1);

// Starts the shipped game headless and hands `play` a script driver whose every frame is also
// drawn offscreen at 720 x 1280.
void PlayDrawn(const std::function<void(ScriptDriver&)>& play)
{
    engine::SceneDriver driver(kDeltaTime);
    StartGame(driver);
    engine::OffscreenRenderer picture(static_cast<int>(kWidth), static_cast<int>(kHeight), {kWidth, kHeight});
    std::ostringstream ignored;
    ScriptDriver script(ignored, DrawnFrames(driver, picture), kDeltaTime);
    play(script);
}

// Whole lives played through the screens as a player would (start, next, next, next-year until
// the game-over screen, restart), each frame drawn at 720 x 1280; the process's peak RSS.
void BM_PeakRssInPlay(benchmark::State& state)
{
    PlayDrawn([&state](ScriptDriver& script) {
        long presses = 0;
        for (auto _ : state) {
            try {
                presses += PlayOneLife(script);
            } catch (const ScriptDriver::Failure& failure) {
                state.SkipWithError(failure.what());
                return;
            }
        }
        state.counters["presses"] = static_cast<double>(presses);
        state.counters["peak_rss_mb"] = static_cast<double>(PeakRssKilobytes()) / 1024.0;
    });
}
BENCHMARK(BM_PeakRssInPlay)->Unit(benchmark::kMillisecond)->Iterations(3);

// Lives played one after another for `range(0)` seconds (30, and 600 for ten minutes: filter
// with --benchmark_filter=RssOverLongPlay/30 to skip the long one),
// every frame drawn; the resident memory after the first minute and at the end, and the growth
// between them in per cent (a leak shows as steady growth).
void BM_RssOverLongPlay(benchmark::State& state)
{
    PlayDrawn([&state](ScriptDriver& script) {
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            const auto warm = start + std::chrono::seconds(std::min<int64_t>(60, state.range(0) / 10));
            const auto end = start + std::chrono::seconds(state.range(0));
            long afterWarmUp = 0;
            long lives = 0;
            long lowest = 0;
            long highest = 0;
            while (std::chrono::steady_clock::now() < end) {
                try {
                    PlayOneLife(script);
                } catch (const ScriptDriver::Failure& failure) {
                    state.SkipWithError(failure.what());
                    return;
                }
                ++lives;
                const long now = CurrentRssKilobytes();
                if (afterWarmUp == 0 && std::chrono::steady_clock::now() >= warm) {
                    afterWarmUp = lowest = highest = now;
                } else if (afterWarmUp != 0) {
                    lowest = std::min(lowest, now);
                    highest = std::max(highest, now);
                }
            }
            const long last = CurrentRssKilobytes();
            state.counters["lives"] = static_cast<double>(lives);
            state.counters["rss_warm_mb"] = static_cast<double>(afterWarmUp) / 1024.0;
            state.counters["rss_end_mb"] = static_cast<double>(last) / 1024.0;
            state.counters["rss_min_mb"] = static_cast<double>(lowest) / 1024.0;
            state.counters["rss_max_mb"] = static_cast<double>(highest) / 1024.0;
            const double growth = static_cast<double>(last - afterWarmUp);
            state.counters["growth_percent"] =
                afterWarmUp > 0 ? 100.0 * growth / static_cast<double>(afterWarmUp) : 0.0;
        }
    });
}
BENCHMARK(BM_RssOverLongPlay)->Arg(30)->Arg(600)->Unit(benchmark::kSecond)->Iterations(1);

// The game in its real window on a private 1280 x 1024 X display, at the size the program opens
// it with there (most of the display's height), as a player runs it: the resident memory before
// the window, with the window and its renderer (what SDL and the graphics driver take), with the
// game loaded and drawn, after ten lives played through the screens with every frame drawn in
// the window, and after `range(0)` lives (flat when nothing grows from life to life). The label
// names the renderer (SDL_RENDER_DRIVER=opengl measures the GL driver where there is no GPU).
void BM_WindowRssOverLives(benchmark::State& state)
{
    engine_test::XvfbDisplay display;
    if (!display.Started()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    for (auto _ : state) {
        const long before = CurrentRssKilobytes();
        engine::SdlWindow::Options options;
        options.reference = {kWidth, kHeight};
        engine::SdlWindow window(options);
        window.RunOnce(20);
        const long withWindow = CurrentRssKilobytes();
        engine::SceneDriver driver(kDeltaTime);
        StartGame(driver);
        for (int i = 0; i < 10; ++i) {
            window.RunOnce(20);
        }
        const long started = CurrentRssKilobytes();
        std::ostringstream ignored;
        ScriptDriver script(ignored, WindowFrames(window), kDeltaTime);
        long presses = 0;
        long afterTen = 0;
        try {
            for (int life = 0; life < state.range(0); ++life) {
                presses += PlayOneLife(script);
                if (life == 9) {
                    afterTen = CurrentRssKilobytes();
                }
            }
        } catch (const ScriptDriver::Failure& failure) {
            state.SkipWithError(failure.what());
            return;
        }
        const long after = CurrentRssKilobytes();
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window.Window(), &width, &height);
        state.SetLabel(window.RendererName() + " " + std::to_string(width) + "x" + std::to_string(height));
        state.counters["presses"] = static_cast<double>(presses);
        state.counters["rss_before_mb"] = static_cast<double>(before) / 1024.0;
        state.counters["driver_mb"] = static_cast<double>(withWindow - before) / 1024.0;
        state.counters["rss_started_mb"] = static_cast<double>(started) / 1024.0;
        state.counters["rss_ten_lives_mb"] = static_cast<double>(afterTen) / 1024.0;
        state.counters["rss_end_mb"] = static_cast<double>(after) / 1024.0;
        state.counters["game_mb"] = static_cast<double>(after - withWindow) / 1024.0;
    }
}
BENCHMARK(BM_WindowRssOverLives)->Arg(10)->Arg(100)->Unit(benchmark::kSecond)->Iterations(1);

// The game in its real window on a private 1280 x 1024 X display, run by its own on-demand loop,
// with auto-advance playing life after life for `range(0)` minutes (options chosen as they are
// offered, auto-advance switched on again after each, restart at the game-over screen): the
// resident memory after the first draw, at each minute (written to standard error as it goes)
// and at the end, the lowest and highest of the minutes after the first, and the growth from
// the first minute to the end in per cent.
void BM_WindowRssOverAutoAdvance(benchmark::State& state)
{
    engine_test::XvfbDisplay display;
    if (!display.Started()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    for (auto _ : state) {
        engine::SdlWindow::Options options;
        options.reference = {kWidth, kHeight};
        engine::SdlWindow window(options);
        engine::SceneDriver driver(kDeltaTime);
        StartGame(driver);
        window.RunOnce(20);
        const long firstDraw = CurrentRssKilobytes();
        std::ostringstream ignored;
        ScriptDriver script(ignored, WindowFrames(window), kDeltaTime);
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::minutes(state.range(0));
        auto nextSample = start + std::chrono::minutes(1);
        long lives = 0;
        long firstMinute = 0;
        long lowest = 0;
        long highest = 0;
        try {
            while (std::chrono::steady_clock::now() < end) {
                for (const char* line :
                     {"click StartButton", "frames 2", "type SurnameInput 林", "type NameInput 清远",
                      "click NextButton", "frames 2", "click Attr1/Plus", "click Attr2/Plus",
                      "click NextButton", "frames 2"}) {
                    script.Execute(line);
                }
                auto* main = script.Resolve("Canvas/GameMain").GetComponent<GameMain>();
                const auto* autoAdvance = script.Resolve("AutoAdvance").GetComponent<engine::Toggle>();
                while (!script.Resolve("GameOver").ActiveInHierarchy() &&
                       std::chrono::steady_clock::now() < end) {
                    if (main->HasOpenOptions()) {
                        main->OnEventChatItemOptionClicked(
                            main->EventExecutor().currentOptionsEventId.back());
                    } else if (!autoAdvance->IsOn()) {
                        script.Execute(GameData::Instance().IsLifeEnd() ? "click NextYearButton"
                                                                        : "click AutoAdvance");
                        window.Invalidate();  // a press from here is no window event
                    }
                    window.RunOnce(20);
                    if (std::chrono::steady_clock::now() >= nextSample) {
                        nextSample += std::chrono::minutes(1);
                        const long now = CurrentRssKilobytes();
                        std::cerr << "auto-advance minute "
                                  << std::chrono::duration_cast<std::chrono::minutes>(
                                         std::chrono::steady_clock::now() - start)
                                         .count()
                                  << ": rss " << static_cast<double>(now) / 1024.0 << " MB, lives " << lives
                                  << ", age " << GameData::Instance().age << "\n";
                        if (firstMinute == 0) {
                            firstMinute = lowest = highest = now;
                        } else {
                            lowest = std::min(lowest, now);
                            highest = std::max(highest, now);
                        }
                    }
                }
                if (script.Resolve("GameOver").ActiveInHierarchy()) {
                    script.Execute("click RestartButton");
                    script.Execute("frames 2");
                    ++lives;
                }
            }
        } catch (const ScriptDriver::Failure& failure) {
            state.SkipWithError(failure.what());
            return;
        }
        const long last = CurrentRssKilobytes();
        state.SetLabel(window.RendererName());
        state.counters["lives"] = static_cast<double>(lives);
        state.counters["rss_first_draw_mb"] = static_cast<double>(firstDraw) / 1024.0;
        state.counters["rss_first_minute_mb"] = static_cast<double>(firstMinute) / 1024.0;
        state.counters["rss_min_mb"] = static_cast<double>(lowest) / 1024.0;
        state.counters["rss_max_mb"] = static_cast<double>(highest) / 1024.0;
        state.counters["rss_end_mb"] = static_cast<double>(last) / 1024.0;
        state.counters["growth_percent"] = firstMinute > 0 ? 100.0 * static_cast<double>(last - firstMinute) /
                                                                 static_cast<double>(firstMinute)
                                                           : 0.0;
    }
}
BENCHMARK(BM_WindowRssOverAutoAdvance)->Arg(2)->Arg(30)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

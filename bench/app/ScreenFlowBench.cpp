// The game's screens without a window: loading the shipped screen set (the start-up with its
// configuration load), one frame of the main screen, a next-year press through the button, and
// role creation from the start button to the main screen, all through the script driver.
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "app/GameApp.h"
#include "app/GameStartup.h"
#include "app/ScriptDriver.h"
#include "config/ConfigsLoader.h"
#include "engine/driver/SceneDriver.h"
#include "engine/scene/Application.h"
#include "engine/scene/Screen.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/services/Resources.h"
#include "engine/services/SettingsStore.h"
#include "role/GameData.h"

namespace {

constexpr float kDeltaTime = 1.0f / 60.0f;

// The game's screen set in a headless engine, with a throwaway settings store.
class Game {
public:
    Game()
    {
        engine::Resources::SetRoot(std::string(LOTUS_SOURCE_DIR) + "/resources");
        engine::Log::SetConsoleOutput(false);
        engine::SettingsStore::Instance().Open(
            (std::filesystem::temp_directory_path() /
             ("lotus-screen-bench-" + std::to_string(::getpid()) + ".json"))
                .string());
        engine::Random::SeedAll(7);
        engine::Screen::SetSize(720, 1280);
        GameStartup::Prepare();
    }

    void Load()
    {
        engine::Application::ResetForTesting();
        ConfigsLoader::Instance().ResetForTesting();
        engine.LoadResource(GameStartup::kScreenSet);
        engine.Step();
    }
    void Play(const std::string& lines)
    {
        std::istringstream in(lines);
        std::string line;
        while (std::getline(in, line)) {
            driver.Execute(line);
        }
    }
    // From the start screen to the main screen with a new role.
    void NewLife()
    {
        Play(
            "click StartButton\ntype SurnameInput 林\ntype NameInput 清远\nclick SexMale\nclick NextButton\n"
            "click Attr2/Plus\nclick NextButton");
    }

    engine::SceneDriver engine{kDeltaTime};
    std::ostringstream printed;
    ScriptDriver driver{printed, [this](int frames) { engine.Step(frames); }, kDeltaTime};
};

void BM_LoadScreenSet(benchmark::State& state)
{
    Game game;
    for (auto _ : state) {
        game.Load();
    }
}
BENCHMARK(BM_LoadScreenSet)->Unit(benchmark::kMillisecond);

void BM_MainScreenFrame(benchmark::State& state)
{
    Game game;
    game.Load();
    game.NewLife();
    for (auto _ : state) {
        game.engine.Step();
    }
}
BENCHMARK(BM_MainScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_NextYearPress(benchmark::State& state)
{
    Game game;
    game.Load();
    game.NewLife();
    for (auto _ : state) {
        if (GameData::Instance().IsLifeEnd()) {
            state.PauseTiming();
            game.Play("click NextYearButton\nclick RestartButton");
            game.NewLife();
            state.ResumeTiming();
        }
        game.Play("click NextYearButton\nframes 1");
    }
}
BENCHMARK(BM_NextYearPress)->Unit(benchmark::kMicrosecond);

void BM_CreateRole(benchmark::State& state)
{
    Game game;
    game.Load();
    for (auto _ : state) {
        game.NewLife();
        state.PauseTiming();
        GameApp::Instance()->ShowGameStart();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateRole)->Unit(benchmark::kMicrosecond);

// The controller finding a screen by name below it (the last one of the shipped set), as each
// show method does before it shows the screen.
void BM_FindScreenByName(benchmark::State& state)
{
    Game game;
    game.Load();
    const GameApp& app = *GameApp::Instance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(app.GetScreen("GameOver"));
    }
}
BENCHMARK(BM_FindScreenByName)->Unit(benchmark::kMicrosecond);

}  // namespace

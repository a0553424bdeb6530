#include "app/lotusreach/HeadlessRun.h"

#include <chrono>
#include <exception>
#include <iostream>

#include "app/GameStartup.h"
#include "app/ScriptDriver.h"
#include "app/lotusreach/GameCommandLine.h"
#include "config/ConfigSource.h"
#include "engine/driver/SceneDriver.h"
#include "engine/scene/Screen.h"
#include "engine/services/Random.h"

std::optional<int> HeadlessRun::StartGame(const GameCommandLine& commandLine, engine::SceneDriver& engine)
{
    // Every generator is made after this point, so one seed replays the whole run.
    engine::Random::SeedAll(commandLine.seed.value_or(
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())));
    if (const std::optional<std::string> failure =
            ConfigSource::Use(commandLine.configsDir, commandLine.packageFile)) {
        std::cerr << "lotusreach: " << *failure << "\n";
        return 1;
    }
    engine::Screen::SetSize(kReferenceWidth, kReferenceHeight);
    GameStartup::Prepare();
    try {
        engine.LoadResource(GameStartup::kScreenSet);
    } catch (const std::exception& error) {
        std::cerr << "lotusreach: " << error.what() << "\n";
        return 1;
    }
    // The controller loaded the configuration as it was created: tables that leave a life
    // nothing to live by end the run here, as they end the simulator's.
    if (const std::optional<std::string> empty =
            ConfigSource::CheckTables(commandLine.configsDir, commandLine.packageFile)) {
        std::cerr << "lotusreach: " << *empty << "\n";
        return 1;
    }
    // The controller's first frame shows the start screen.
    engine.Step();
    return std::nullopt;
}

int HeadlessRun::Run(const GameCommandLine& commandLine)
{
    return Run(commandLine, Hooks{});
}

int HeadlessRun::Run(const GameCommandLine& commandLine, const Hooks& hooks)
{
    engine::SceneDriver engine(kDeltaTime);
    if (const std::optional<int> failed = StartGame(commandLine, engine)) {
        return *failed;
    }
    ScriptDriver driver(
        std::cout, [&engine](int frames) { engine.Step(frames); }, kDeltaTime);
    if (hooks.addCommands) {
        hooks.addCommands(driver);
    }
    int status = 0;
    const std::string script = commandLine.script.value_or(hooks.readStandardInput ? "-" : "");
    if (script == "-") {
        status = driver.Run(std::cin, "(standard input)", std::cerr);
    } else if (!script.empty()) {
        status = driver.RunFile(script, std::cerr);
    }
    if (status == 0 && hooks.finish) {
        status = hooks.finish(engine);
    }
    return status;
}

#include "app/lotusreach/HeadlessRun.h"

#include <chrono>
#include <exception>
#include <iostream>

#include "app/ConfigSource.h"
#include "app/GameStartup.h"
#include "app/ScriptDriver.h"
#include "app/lotusreach/GameCommandLine.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/scene/Screen.h"
#include "engine/services/Random.h"

int HeadlessRun::Run(const GameCommandLine& commandLine)
{
    // Every generator is made after this point, so one seed replays the whole run.
    engine::Random::SeedAll(commandLine.seed.value_or(
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())));
    if (const std::optional<std::string> failure = ConfigSource::Use(commandLine.configsDir, commandLine.packageFile)) {
        std::cerr << "lotusreach: " << *failure << "\n";
        return 1;
    }
    engine::Screen::SetSize(kReferenceWidth, kReferenceHeight);
    engine::HeadlessDriver engine(kDeltaTime);
    GameStartup::Prepare();
    try {
        engine.LoadResource(GameStartup::kScreenSet);
    } catch (const std::exception& error) {
        std::cerr << "lotusreach: " << error.what() << "\n";
        return 1;
    }
    // The controller's first frame shows the start screen.
    engine.Step();

    ScriptDriver driver(std::cout, [&engine](int frames) { engine.Step(frames); }, kDeltaTime);
    const std::string script = commandLine.script.value_or("-");
    if (script == "-") {
        return driver.Run(std::cin, "(standard input)", std::cerr);
    }
    return driver.RunFile(script, std::cerr);
}

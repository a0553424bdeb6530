#include "app/lotusreach/WindowRun.h"

#include <exception>
#include <iostream>
#include <memory>

#include "app/ScriptDriver.h"
#include "app/lotusreach/DisplayOptions.h"
#include "app/lotusreach/GameCommandLine.h"
#include "app/lotusreach/HeadlessRun.h"
#include "app/lotusreach/Screenshots.h"
#include "engine/driver/SceneDriver.h"
#include "engine/scene/Application.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/services/Resources.h"

int WindowRun::Run(const GameCommandLine& commandLine, const DisplayOptions& display)
{
    engine::SdlWindow::Options options;
    options.reference = {HeadlessRun::kReferenceWidth, HeadlessRun::kReferenceHeight};
    options.title = kWindowTitle;
    options.icon = engine::Resources::FindPicture("pictures/icon").value_or("");
    std::unique_ptr<engine::SdlWindow> window;
    try {
        window = std::make_unique<engine::SdlWindow>(options);
    } catch (const std::exception& error) {
        std::cerr << "lotusreach: " << error.what() << "\n";
        return 1;
    }
    // The scene driver owns the scene and loads the screen set; the window runs the frames.
    engine::SceneDriver engine(HeadlessRun::kDeltaTime);
    if (const std::optional<int> failed = HeadlessRun::StartGame(commandLine, engine)) {
        return *failed;
    }
    if (!commandLine.script) {
        window->Run();
        return 0;
    }
    const auto [width, height] =
        display.PictureSize(HeadlessRun::kReferenceWidth, HeadlessRun::kReferenceHeight);
    Screenshots screenshots(width, height, HeadlessRun::kReferenceWidth, HeadlessRun::kReferenceHeight);
    ScriptDriver driver(
        std::cout,
        [&window](int frames) {
            // A closed window (its close button, Ctrl-C in the terminal) ends the script at once,
            // even in the middle of a long hold or wait.
            for (int i = 0; i < frames && !engine::Application::IsQuitRequested(); ++i) {
                if (!window->RunFrame(HeadlessRun::kDeltaTime)) {
                    engine::Application::Quit();
                }
            }
        },
        HeadlessRun::kDeltaTime);
    screenshots.AddCommandTo(driver);
    if (*commandLine.script == "-") {
        return driver.Run(std::cin, "(standard input)", std::cerr);
    }
    return driver.RunFile(*commandLine.script, std::cerr);
}

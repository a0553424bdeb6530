// lotusreach: the game. In its window by default; where no window can be opened it says so and
// plays in the terminal. --headless plays a driver script against the screens without a
// window, and --screenshot draws them offscreen into a PNG.

#include <iostream>

#include "app/lotusreach/DisplayOptions.h"
#include "app/lotusreach/GameCommandLine.h"
#include "app/lotusreach/HeadlessRun.h"
#include "app/lotusreach/Screenshots.h"
#include "app/lotusreach/TerminalPlay.h"
#include "app/lotusreach/WindowRun.h"
#include "engine/driver/SceneDriver.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/services/InstalledResources.h"
#include "engine/services/Log.h"

int main(int argc, char** argv)
{
    GameCommandLine commandLine;
    DisplayOptions display(commandLine.Cli());
    if (const std::optional<int> status = commandLine.Parse(argc, argv)) {
        return *status;
    }
    // The ordinary log would mix into what a run prints (a script's output, the terminal play);
    // standard error shows only warnings and errors, and the window's game keeps every entry in
    // its log file.
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    engine::InstalledResources::Use();
    if (commandLine.headless || display.screenshot) {
        const auto [width, height] =
            display.PictureSize(HeadlessRun::kReferenceWidth, HeadlessRun::kReferenceHeight);
        Screenshots screenshots(width, height, HeadlessRun::kReferenceWidth, HeadlessRun::kReferenceHeight);
        HeadlessRun::Hooks hooks;
        hooks.addCommands = [&screenshots](ScriptDriver& driver) { screenshots.AddCommandTo(driver); };
        if (display.screenshot) {
            // A screenshot plays only the script it is given, then the frames asked for.
            hooks.readStandardInput = false;
            hooks.finish = [&](engine::SceneDriver& engine) {
                engine.Step(display.frames);
                if (const std::optional<std::string> failure = screenshots.Take(*display.screenshot)) {
                    std::cerr << "lotusreach: " << *failure << "\n";
                    return 1;
                }
                return 0;
            };
        }
        return HeadlessRun::Run(commandLine, hooks);
    }
    if (!engine::SdlWindow::DisplayAvailable()) {
        std::cerr << "lotusreach: no display to open the window on; playing in the terminal instead"
                  << std::endl;
        return TerminalPlay::Run(commandLine);
    }
    engine::Log::OpenDefaultFile();
    return WindowRun::Run(commandLine, display);
}

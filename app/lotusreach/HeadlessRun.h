#pragma once

#include <functional>
#include <optional>

class GameCommandLine;
class ScriptDriver;

namespace engine {
class SceneDriver;
}

// The game without a window: the screen set is loaded into a headless engine (a portrait
// screen of the layouts' reference size, frames of a sixtieth of a second), the start-up
// sequence runs, and the driver script plays against it, frame by frame. Without a script it
// reads driver commands from standard input.
class HeadlessRun {
public:
    // The screen the layouts are made for.
    static constexpr float kReferenceWidth = 720.0f;
    static constexpr float kReferenceHeight = 1280.0f;
    static constexpr float kDeltaTime = 1.0f / 60.0f;

    // What other run modes add to a headless run.
    struct Hooks {
        // Adds commands to the driver before the script plays (screenshot).
        std::function<void(ScriptDriver&)> addCommands;
        // Whether a run without --script reads commands from standard input (true) or plays none.
        bool readStandardInput = true;
        // Runs after the script (given the engine); its status is the run's when the script passed.
        std::function<int(engine::SceneDriver&)> finish;
    };

    // Plays the run the command line asks for; the program's exit status.
    static int Run(const GameCommandLine& commandLine);
    static int Run(const GameCommandLine& commandLine, const Hooks& hooks);
    // The start every run mode shares: seeds every random source, picks the configuration
    // source, sizes the screen, prepares the start-up, loads the screen set into `engine` and runs
    // its first frame. Absent on success, else the exit status (the reason printed).
    static std::optional<int> StartGame(const GameCommandLine& commandLine, engine::SceneDriver& engine);
};

#pragma once

class GameCommandLine;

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

    // Plays the run the command line asks for; the program's exit status.
    static int Run(const GameCommandLine& commandLine);
};

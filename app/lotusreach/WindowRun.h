#pragma once

class DisplayOptions;
class GameCommandLine;

// The game in its window: the screen set loaded as a headless run loads it, then shown in a
// resizable window that draws on demand until the player closes it. With --script the script
// plays in the window instead, frame by frame at the headless frame time, and the program ends
// with it; its "screenshot FILE" pictures are drawn offscreen at --size.
class WindowRun {
public:
    // The window's title: the game's name as its start screen shows it.
    static constexpr const char* kWindowTitle = "九莲浮生";

    // Plays; the program's exit status.
    static int Run(const GameCommandLine& commandLine, const DisplayOptions& display);
};

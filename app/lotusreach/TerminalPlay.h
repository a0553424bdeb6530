#pragma once

class GameCommandLine;

// The game where no window can be opened: the terminal play of the life simulator
// (lotusreach-sim, installed beside the game and built beside it in the build tree), with the
// game's seed and configuration source. At a terminal it asks screen by screen; otherwise it
// simulates one life.
class TerminalPlay {
public:
    // Replaces this process with the terminal play; returns only when that cannot start (the
    // exit status, the reason printed).
    static int Run(const GameCommandLine& commandLine);
};

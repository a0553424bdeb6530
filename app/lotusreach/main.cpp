// lotusreach: the game. Without a window (--headless) it plays a driver script against the
// screens, frame by frame, as a player's hands would.

#include <iostream>

#include "app/lotusreach/GameCommandLine.h"
#include "app/lotusreach/HeadlessRun.h"

int main(int argc, char** argv)
{
    GameCommandLine commandLine;
    if (const std::optional<int> status = commandLine.Parse(argc, argv)) {
        return *status;
    }
    if (!commandLine.headless) {
        std::cerr << "lotusreach: the game window is not there yet; running headless, reading driver commands from standard input." << std::endl;
    }
    return HeadlessRun::Run(commandLine);
}

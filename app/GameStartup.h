#pragma once

#include <string>

// What a program does before it loads the game's screen set: the system's font becomes the one
// text measures with, every component type the layouts name is registered, and the
// application-load entry is installed so that it runs once
// the screen set's objects have been created. Loading the screen set then runs the start-up
// sequence: the top-level controller loads the configuration as it is created, the load entry
// reads the settings, installs the log handlers and loads the text table, and the controller's
// first frame shows the start screen.
class GameStartup {
public:
    // The packaged screen set of the game.
    static constexpr const char* kScreenSet = "layouts/game";

    // Installs the system font reader, registers the component types and the load entry (once
    // per process; later calls do nothing).
    static void Prepare();
    // Registers every component type of the game's layouts (again replacing earlier entries).
    static void RegisterComponents();
};

#pragma once

#include <functional>

namespace engine {

// The application as a whole: the application-load entries and the request to quit.
// A load entry runs once per process, right after the objects of the first screen set have all
// been created (their Awake and OnEnable done) and before any of them starts; if no screen
// set is ever loaded, it runs at the start of the first frame instead.
class Application {
public:
    // Registers code to run at application load. Entries run in registration order.
    static void AddLoadEntry(std::function<void()> entry);
    // Forgets every registered entry (tests).
    static void ClearLoadEntries();
    // Runs the entries if they have not run yet (called by the engine).
    static void RunLoadEntriesOnce();
    // Whether the entries have run.
    static bool LoadEntriesDone();

    // Asks the main loop to end after the current frame.
    static void Quit();
    static bool IsQuitRequested();

    // Forgets that the entries ran and that quitting was asked (tests, a new driver).
    static void ResetForTesting();
};

}  // namespace engine

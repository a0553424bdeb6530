#pragma once

// The application-load entry: runs once per process, after every object of the first screen
// set has been created (so after the top-level controller has loaded the packaged
// configuration) and before any of them runs its first frame.
class AppInitialization {
public:
    // Reads the application settings, installs the core module's log handlers, then loads the
    // text table from the packaged resources (entries replace those of the same key).
    static void InitApplication();
    // Fills the core module's five log handler slots: debug and trace to the ordinary log,
    // warnings to the warning log, errors to the error log; fatal reports are discarded.
    static void InitKilnCoreModule();
};

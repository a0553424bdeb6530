#pragma once

#include <optional>
#include <string>

#include "tools/lotusreach-sim/SimOptions.h"

// The simulator's configuration source. A folder of loose files or a package given on the
// command line becomes the loader's source in force before the top-level controller is
// created, so the controller's own load (as the game does it at start) reads that source alone
// (tables, text table, word list, tunables) and nothing of the packaged configuration. A source
// that lacks a file the game reads, or whose loaded tables leave a life nothing to live by, is
// refused up front with one line naming the file, instead of lives that log an error a year.
class SimConfigLoader {
public:
    // Installs the folder or package named by the options, if any, and checks that it holds
    // every file the game reads; the reason when it cannot be used. Call before the controller
    // is created.
    static std::optional<std::string> Load(const SimOptions& options);
    // After the controller's load: the first table a life needs that holds no rows (events,
    // triggers, realms, spirit roots, names), as one line naming its file; absent when all
    // have rows.
    static std::optional<std::string> CheckTables(const SimOptions& options);

private:
    // The first expected file the source lacks, named with the reason.
    static std::optional<std::string> MissingFile(const SimOptions& options);
    // How the source names one of its files in a message.
    static std::string FileName(const SimOptions& options, const std::string& name);
};

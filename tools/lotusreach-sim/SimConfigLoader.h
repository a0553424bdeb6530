#pragma once

#include <optional>
#include <string>

#include "tools/lotusreach-sim/SimOptions.h"

// The simulator's configuration source. A folder of loose files or a package given on the
// command line becomes the loader's source in force before the top-level controller is
// created, so the controller's own load (as the game does it at start) reads that source alone
// (tables, text table, word list, tunables) and nothing of the packaged configuration.
class SimConfigLoader {
public:
    // Installs the folder or package named by the options, if any; the reason when it cannot
    // be used. Call before the controller is created.
    static std::optional<std::string> Load(const SimOptions& options);
};

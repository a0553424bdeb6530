#pragma once

#include <optional>
#include <string>

#include "tools/lotusreach-sim/SimOptions.h"

// The simulator's configuration source. The top-level controller has loaded the packaged
// resources when it was created, as the game does; a folder of loose files or a package given
// on the command line then replaces everything (tables, text table, word list, tunables), so
// that nothing comes from elsewhere.
class SimConfigLoader {
public:
    // Loads the folder or package named by the options, if any; the reason when it fails.
    static std::optional<std::string> Load(const SimOptions& options);
};

#pragma once

#include <optional>
#include <string>

#include "tools/lotusreach-sim/SimOptions.h"

// Points the configuration loader at the simulator's source before the top-level controller is
// created (which loads the configuration): a folder of loose files, a configuration package, or
// the packaged resources. With a folder or a package, everything comes from that source alone.
class SimConfigLoader {
public:
    // Installs the source; the reason when it cannot be used.
    static std::optional<std::string> Prepare(const SimOptions& options);
};

#pragma once

#include <optional>
#include <string>

#include "tools/lotusreach-sim/SimOptions.h"

// The simulator's configuration source: the folder or package its options name, installed and
// checked as the game does it (ConfigSource).
class SimConfigLoader {
public:
    // Installs the folder or package named by the options, if any, and checks that it holds
    // every file the game reads; the reason when it cannot be used. Call before the controller
    // is created.
    static std::optional<std::string> Load(const SimOptions& options);
    // After the controller's load: the first table a life needs that holds no rows, as one line
    // naming its file; absent when all have rows.
    static std::optional<std::string> CheckTables(const SimOptions& options);
};

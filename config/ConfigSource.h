#pragma once

#include <optional>
#include <string>

// Where a program run takes its configuration from: a folder of loose files or a package named
// on its command line, or (neither) the packaged resources. The choice becomes the loader's
// source in force before the top-level controller is created, so the controller's own load
// (as the game does it at start) reads that source alone.
class ConfigSource {
public:
    // Installs the folder or the package, if one is given (the folder wins); the reason when it
    // cannot be used. Call before the controller is created.
    static std::optional<std::string> Use(const std::optional<std::string>& configsDir,
                                          const std::optional<std::string>& packageFile);
};

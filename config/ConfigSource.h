#pragma once

#include <optional>
#include <string>

// Where a program run takes its configuration from: a folder of loose files or a package named
// on its command line, or (neither) the packaged resources. The choice becomes the loader's
// source in force before the top-level controller is created, so the controller's own load
// (as the game does it at start) reads that source alone. A source that lacks a file the game
// reads, or whose loaded tables leave a life nothing to live by, is refused up front with one
// line naming the file: the game and the simulator alike end there with status 1, instead of
// playing lives on nothing.
class ConfigSource {
public:
    // Installs the folder or the package, if one is given (the folder wins), and checks that
    // the source holds every file the game reads; the reason when it cannot be used. Call
    // before the controller is created.
    static std::optional<std::string> Use(const std::optional<std::string>& configsDir,
                                          const std::optional<std::string>& packageFile);
    // After the controller's load: the first table a life needs that holds no rows (events,
    // triggers, realms, spirit roots, names), as one line naming its file; absent when all
    // have rows.
    static std::optional<std::string> CheckTables(const std::optional<std::string>& configsDir,
                                                  const std::optional<std::string>& packageFile);

private:
    // The first expected file the source lacks, named with the reason.
    static std::optional<std::string> MissingFile(const std::optional<std::string>& configsDir,
                                                  const std::optional<std::string>& packageFile);
    // How the source names one of its files in a message.
    static std::string FileName(const std::optional<std::string>& configsDir,
                                const std::optional<std::string>& packageFile, const std::string& name);
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The file system as the game sees it: existence tests, whole-file reads and writes, path
// joining and the per-application persistent data folder. Writes go to a temporary file that
// is renamed over the target, so a reader never sees half a file.
class FileSystem {
public:
    static bool Exists(const std::string& path);
    // The whole file, or absent when it cannot be read.
    static std::optional<std::string> ReadAllText(const std::string& path);
    static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path);
    // Replaces the file's content atomically (temporary file, flush, rename). False on failure.
    static bool WriteAllText(const std::string& path, std::string_view content);
    static bool WriteAllBytes(const std::string& path, const std::vector<uint8_t>& content);
    // Joins two path pieces with one separator. Leading separators of `second` are dropped, so
    // the result always lies under `first` unless `second` climbs out with "..".
    static std::string Combine(const std::string& first, const std::string& second);

    // "$XDG_DATA_HOME/lotusreach" (default "~/.local/share/lotusreach"), created on first use.
    static std::string PersistentDataPath();
    // Points the persistent data folder elsewhere (tests, tools). Empty restores the default.
    static void SetPersistentDataPath(const std::string& path);
};

}  // namespace engine

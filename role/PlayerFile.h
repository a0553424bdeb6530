#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// A JSON file the game keeps for the player in the data folder (the history, the achievements,
// the life in progress): read whole, written whole through a temporary file and a rename, so a
// crash leaves the old or the new content, never a torn file. Reading first removes the
// temporaries that a killed process left; a file that is no JSON, or whose content its owner
// refuses, is set aside under a ".corrupt" name with one warning line.
class PlayerFile {
public:
    // The content of `path`; absent when there is no file or when it was set aside. `what` names
    // the file in the warning ("history", "achievements", ...).
    static std::optional<nlohmann::json> Read(const std::string& path, std::string_view what);
    // Moves `path` aside to "PATH.corrupt", with one warning line giving `reason`.
    static void SetAside(const std::string& path, std::string_view what, std::string_view reason);
    // Writes `content` atomically; false, with one error line, when it cannot be written.
    static bool Write(const std::string& path, const nlohmann::json& content, std::string_view what);
    // Removes `path` (and nothing when it is absent).
    static void Remove(const std::string& path);
};

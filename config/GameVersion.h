#pragma once

#include <string_view>

// The application's name and version as the configuration download address uses them.
class GameVersion {
public:
    // The application's path segment on the update server.
    static constexpr std::string_view loginAppName = "lotusreach";
    // The version segment of that address and the downloader label's version text.
    static constexpr std::string_view engineVersion = "1.0.0";
};

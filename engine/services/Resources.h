#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Resources packaged with the game, found by path without extension under one root folder
// (`resources/` of the source tree unless set). A text is a file with no extension or ".txt",
// ".json", ".md5", ".csv"; bytes also take ".bytes" and ".bin"; a picture is ".png", ".jpg" or
// ".svg".
// The first matching extension in that order wins.
class Resources {
public:
    // The root folder of packaged resources.
    static std::string Root();
    // Replaces the root folder (tests, tools). Empty restores the default.
    static void SetRoot(const std::string& root);

    // The text resource at `path`, or absent.
    static std::optional<std::string> LoadText(const std::string& path);
    // The byte resource at `path`, or absent.
    static std::optional<std::vector<uint8_t>> LoadBytes(const std::string& path);
    // The file of the picture resource at `path`, or absent.
    static std::optional<std::string> FindPicture(const std::string& path);

private:
    static std::optional<std::string> Find(const std::string& path,
                                           const std::vector<std::string>& extensions);
};

}  // namespace engine

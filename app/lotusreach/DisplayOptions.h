#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
}

// The options of how the game is shown, added to the game's command line: a screenshot made
// offscreen instead of a window (--screenshot FILE, after --frames N more frames), and the
// pixel size of screenshots (--size WxH, the layouts' reference size when not given).
class DisplayOptions {
public:
    static constexpr int kDefaultFrames = 1;
    static constexpr int kMaxPixels = 8192;

    // Adds the options to `cli`.
    explicit DisplayOptions(CLI::App& cli);

    // The width and height of a "WxH" text, each 1..kMaxPixels; absent for anything else.
    static std::optional<std::pair<int, int>> ParseSize(const std::string& text);

    // --- what was asked for
    std::optional<std::string> screenshot;
    int frames = kDefaultFrames;
    std::optional<std::string> size;
    // The screenshot's pixel size: --size, or `reference` rounded.
    std::pair<int, int> PictureSize(float referenceWidth, float referenceHeight) const;
};

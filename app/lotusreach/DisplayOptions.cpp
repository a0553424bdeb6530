/*
 * Registers the display options on a shared CLI11 parser, which writes the parsed values straight
 * into this object's fields, so the object must stay in place until parsing is done. ParseSize
 * serves twice: as the check on --size while parsing, and again in PictureSize to turn the kept
 * text into numbers.
 */
#include "app/lotusreach/DisplayOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>

DisplayOptions::DisplayOptions(CLI::App& cli)
{
    cli.add_option(
           "--screenshot", screenshot,
           "draw the game offscreen (no display needed) and write a PNG to FILE, after --script if given")
        ->type_name("FILE");
    cli.add_option("--frames", frames, "frames to run before the screenshot is taken (default 1)")
        ->check(CLI::Range(0, 1000000))
        ->type_name("N");
    cli.add_option("--size", size, "the pixel size of screenshots (default 720x1280)")
        ->type_name("WxH")
        ->check(
            [](const std::string& text) {
                // An empty string tells CLI11 the value is accepted; other text is the error it
                // reports.
                return ParseSize(text) ? std::string()
                                       : "a size is WxH, each 1.." + std::to_string(kMaxPixels);
            },
            "WxH");
}

std::optional<std::pair<int, int>> DisplayOptions::ParseSize(const std::string& text)
{
    const std::size_t cross = text.find('x');
    if (cross == std::string::npos) {
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    const char* begin = text.data();
    const char* middle = begin + cross;
    const char* end = begin + text.size();
    const auto [widthEnd, widthError] = std::from_chars(begin, middle, width);
    const auto [heightEnd, heightError] = std::from_chars(middle + 1, end, height);
    // Both numbers must use up their whole part: "720x1280" gives 720 and 1280, while "720x" has
    // no height and "720x12a" stops before the end.
    if (widthError != std::errc() || heightError != std::errc() || widthEnd != middle || heightEnd != end ||
        width < 1 || height < 1 || width > kMaxPixels || height > kMaxPixels) {
        return std::nullopt;
    }
    return std::make_pair(width, height);
}

std::pair<int, int> DisplayOptions::PictureSize(float referenceWidth, float referenceHeight) const
{
    if (size) {
        if (const auto parsed = ParseSize(*size)) {
            return *parsed;
        }
    }
    return {static_cast<int>(std::lround(referenceWidth)), static_cast<int>(std::lround(referenceHeight))};
}

/*
 * Turns colour text into float channels by way of one packed 0xRRGGBBAA number. Text starting with
 * '#' goes through ParseHex and other text through the name table, and both paths end in FromRgba,
 * where bytes become floats. Failure is reported as an empty optional.
 */
#include "engine/math/Color.h"

#include <array>
#include <cctype>
#include <charconv>
#include <string>
#include <utility>

namespace engine {

namespace {

// The colour names rich text accepts, with their 0xRRGGBBAA values.
constexpr std::array<std::pair<std::string_view, unsigned int>, 22> kNamedColors{{
    {"aqua", 0x00ffffffu},   {"black", 0x000000ffu},     {"blue", 0x0000ffffu},    {"brown", 0xa52a2affu},
    {"cyan", 0x00ffffffu},   {"darkblue", 0x0000a0ffu},  {"fuchsia", 0xff00ffffu}, {"green", 0x008000ffu},
    {"grey", 0x808080ffu},   {"lightblue", 0xadd8e6ffu}, {"lime", 0x00ff00ffu},    {"magenta", 0xff00ffffu},
    {"maroon", 0x800000ffu}, {"navy", 0x000080ffu},      {"olive", 0x808000ffu},   {"orange", 0xffa500ffu},
    {"purple", 0x800080ffu}, {"red", 0xff0000ffu},       {"silver", 0xc0c0c0ffu},  {"teal", 0x008080ffu},
    {"white", 0xffffffffu},  {"yellow", 0xffff00ffu},
}};

// Succeeds only if the whole text is hex digits: from_chars stops at the first other character, so
// end falls short of last. It takes no 0x prefix or sign.
std::optional<unsigned int> ParseHex(std::string_view digits)
{
    unsigned int value = 0;
    const char* last = digits.data() + digits.size();
    const auto [end, error] = std::from_chars(digits.data(), last, value, 16);
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<Color> Color::Parse(std::string_view text)
{
    if (!text.empty() && text.front() == '#') {
        std::string_view digits = text.substr(1);
        if (digits.size() != 6 && digits.size() != 8) {
            return std::nullopt;
        }
        std::optional<unsigned int> value = ParseHex(digits);
        if (!value) {
            return std::nullopt;
        }
        // Six digits carry no alpha, so they move up one byte and get 0xff: "#ff8000" gives
        // 0xff8000, then 0xff8000ff, which is opaque.
        return FromRgba(digits.size() == 6 ? (*value << 8) | 0xffu : *value);
    }
    std::string lower(text);
    for (char& c : lower) {
        // tolower is undefined for most negative values, which a plain char may hold, hence the
        // cast to unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const auto& [name, rgba] : kNamedColors) {
        if (name == lower) {
            return FromRgba(rgba);
        }
    }
    return std::nullopt;
}

Color Color::FromRgba(unsigned int rgba)
{
    constexpr float kByte = 1.0f / 255.0f;
    return Color{static_cast<float>((rgba >> 24) & 0xffu) * kByte,
                 static_cast<float>((rgba >> 16) & 0xffu) * kByte,
                 static_cast<float>((rgba >> 8) & 0xffu) * kByte, static_cast<float>(rgba & 0xffu) * kByte};
}

Color Color::operator*(const Color& other) const
{
    return Color{r * other.r, g * other.g, b * other.b, a * other.a};
}

}  // namespace engine

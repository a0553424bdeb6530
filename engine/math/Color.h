#pragma once

#include <optional>
#include <string_view>

namespace engine {

// An RGBA colour with float channels in 0..1, as widgets and the renderer use it.
// Named colours and HTML-style "#RRGGBB" / "#RRGGBBAA" texts are read by Parse.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    // The colour of an HTML text: "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "orange",
    // case-insensitive); absent for anything else.
    static std::optional<Color> Parse(std::string_view text);
    // The colour of a 0xRRGGBBAA value.
    static Color FromRgba(unsigned int rgba);

    // This colour with every channel multiplied by `other`'s (a tint).
    Color operator*(const Color& other) const;
    bool operator==(const Color& other) const = default;
};

}  // namespace engine

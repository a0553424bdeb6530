#pragma once

#include <cstddef>

#include "engine/math/Color.h"

namespace engine {

// One laid-out character or inline sprite, ready to draw. Coordinates are in the label's box:
// origin at its top-left corner, x to the right, y downwards.
struct TextGlyph {
    // The character (0 for a sprite) and the sprite index (-1 for a character).
    char32_t codePoint = 0;
    int spriteIndex = -1;
    // The unit of the parsed document this glyph shows.
    std::size_t charIndex = 0;
    // -- placement
    float x = 0.0f;         // left edge of the advance
    float baseline = 0.0f;  // baseline of its line
    float advance = 0.0f;
    float ascent = 0.0f;   // extent above the baseline (a sprite's whole height)
    float descent = 0.0f;  // extent below the baseline
    // -- style
    Color color;
    float size = 0.0f;
    bool bold = false;
    bool italic = false;
    int link = -1;

    bool IsSprite() const { return spriteIndex >= 0; }
};

}  // namespace engine

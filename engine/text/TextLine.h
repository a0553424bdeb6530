#pragma once

#include <cstddef>

namespace engine {

// One laid-out line: its glyphs (a range of TextLayout::Glyphs()) and its band in the label's
// box (y downwards from the top).
struct TextLine {
    std::size_t firstGlyph = 0;
    std::size_t glyphCount = 0;
    float x = 0.0f;       // left edge after alignment
    float width = 0.0f;   // without trailing spaces
    float top = 0.0f;     // top of the line's band
    float height = 0.0f;  // the band's height: the line height times the line spacing
    float baseline = 0.0f;
};

}  // namespace engine

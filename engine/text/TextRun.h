#pragma once

#include <cstddef>
#include <string>

#include "engine/math/Color.h"

namespace engine {

// A stretch of one line whose characters share one style, ready for a renderer to draw in one
// call: its UTF-8 text, its pen position in the label's box (x right, y down from the top-left)
// and its style. Sprites are not in runs; they are glyphs of their own (TextLayout::Glyphs).
struct TextRun {
    std::string text;
    std::size_t firstGlyph = 0;
    std::size_t glyphCount = 0;
    float x = 0.0f;
    float baseline = 0.0f;
    float width = 0.0f;
    // -- style
    Color color;
    float size = 0.0f;
    bool bold = false;
    bool italic = false;
    int link = -1;
};

}  // namespace engine

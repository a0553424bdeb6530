#pragma once

#include <cstddef>
#include <optional>

#include "engine/math/Color.h"

namespace engine {

// One visible unit of parsed rich text: a character, or an inline sprite, with the style the
// markup gave it.
struct RichTextChar {
    // The character; 0 for a sprite.
    char32_t codePoint = 0;
    // The index of the inline sprite in the label's sprite set; -1 for a character.
    int spriteIndex = -1;
    // The byte offset in the markup text where this unit starts.
    std::size_t sourceOffset = 0;
    // -- style
    std::optional<Color> color;  // absent: the label's colour
    float size = 0.0f;           // font size in layout units
    bool bold = false;
    bool italic = false;
    int link = -1;  // index into the document's links; -1 outside links

    bool IsSprite() const { return spriteIndex >= 0; }
};

}  // namespace engine

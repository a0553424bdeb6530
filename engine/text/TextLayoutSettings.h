#pragma once

#include "engine/math/Color.h"
#include "engine/text/TextAnchor.h"

namespace engine {

class Font;

// What a layout needs besides the text: the box, the font and the label's settings.
struct TextLayoutSettings {
    const Font* font = nullptr;
    float fontSize = 14.0f;  // the label's size: the height of a line without characters
    Color color;             // for text outside colour tags
    float width = 0.0f;
    float height = 0.0f;
    bool wordWrap = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;  // multiplies each line's height
};

}  // namespace engine

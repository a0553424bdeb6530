#pragma once

#include <memory>

#include "engine/text/FontMetrics.h"

namespace engine {

// What text layout needs to know of a font: its vertical metrics and each character's advance
// at a size, in layout units. Labels use the default font unless given another; tests install a
// fixed-metrics font for exact numbers.
class Font {
public:
    virtual ~Font() = default;

    // The vertical metrics at `size`.
    virtual FontMetrics Metrics(float size) const = 0;
    // The horizontal advance of `codePoint` at `size`.
    virtual float Advance(char32_t codePoint, float size, bool bold) const = 0;
    // Whether the font has a glyph for `codePoint` (a character it lacks shows as an empty box).
    virtual bool CanDraw(char32_t codePoint) const
    {
        (void)codePoint;
        return true;
    }

    // The font labels use when none is set: the system's CJK-capable sans-serif font, or a
    // fixed-metrics font (with a warning) when no such font can be opened.
    static std::shared_ptr<const Font> Default();
    // Replaces the default font; none restores the system font.
    static void SetDefault(std::shared_ptr<const Font> font);
    // The system's CJK-capable sans-serif font, or null when none can be opened. The font
    // reader provides it (engine/sdl/font/TtfFont.cpp), so text needs no font library itself.
    static std::shared_ptr<const Font> OpenSystemFont();
};

}  // namespace engine

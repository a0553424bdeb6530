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

    // The font labels use when none is set: the system's CJK-capable sans-serif font, opened by
    // the system font reader, or a fixed-metrics font (with a warning) when there is no reader
    // or it finds no such font.
    static std::shared_ptr<const Font> Default();
    // Replaces the default font; none restores the system font.
    static void SetDefault(std::shared_ptr<const Font> font);

    // Opens the system's CJK-capable sans-serif font, or gives null when there is none.
    using SystemFontReader = std::shared_ptr<const Font> (*)();
    // Installs the reader Default opens the system font with (a fixed-metrics stand-in made
    // before is dropped, so the next Default opens the system font). A program that shows text
    // installs the TrueType reader (TtfFont::ReadSystemFonts), so the text layout itself needs
    // no font library and a program of the rules alone links none.
    static void SetSystemFontReader(SystemFontReader reader);
};

}  // namespace engine

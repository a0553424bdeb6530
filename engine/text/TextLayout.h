#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/text/RichTextDocument.h"
#include "engine/text/TextGlyph.h"
#include "engine/text/TextLayoutSettings.h"
#include "engine/text/TextLine.h"
#include "engine/text/TextRun.h"

namespace engine {

// Parsed rich text laid out in a box: characters measured with the font, lines broken and
// aligned. Lines break at "\n" always; with word wrap also where the next unit would pass the
// box's width: after spaces, before and after wide (CJK) characters and sprites, and inside a
// word only when the word alone is wider than the box. Spaces at a line's end hang past the
// width. Every line holds at least one unit, so any width terminates.
class TextLayout {
public:
    // Lays out `document` with `settings` (whose font must be set).
    static TextLayout Build(const RichTextDocument& document, const TextLayoutSettings& settings);

    const std::vector<TextLine>& Lines() const { return mLines; }
    const std::vector<TextGlyph>& Glyphs() const { return mGlyphs; }
    // The characters grouped into runs of one style per line (line breaks and sprites left out).
    const std::vector<TextRun>& Runs() const { return mRuns; }
    // The widest line (without trailing spaces).
    float Width() const { return mWidth; }
    // The sum of the line bands.
    float Height() const { return mHeight; }
    // The glyph whose advance and line band hold the box point (x, y), or absent.
    std::optional<std::size_t> GlyphAt(float x, float y) const;

private:
    // Splits mGlyphs (measured, in text order) into lines.
    void BreakLines(const TextLayoutSettings& settings);
    void AddLine(std::size_t first, std::size_t end);
    // Gives every line its band and every glyph its position.
    void PlaceLines(const TextLayoutSettings& settings);
    // Groups the placed glyphs into runs.
    void BuildRuns();

    std::vector<TextGlyph> mGlyphs;
    std::vector<TextLine> mLines;
    std::vector<TextRun> mRuns;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
};

}  // namespace engine

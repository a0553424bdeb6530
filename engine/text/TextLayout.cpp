/*
 * Turns a parsed rich-text document into positioned glyphs, lines and drawable runs, and finds the
 * glyph under a point. Building has a fixed order over shared member lists: glyphs are measured
 * first, line breaking adds up their advances, placement turns the lines into coordinates, and
 * runs copy those coordinates. Lines refer to glyphs by index range, and the ranges cover the
 * glyph list without gaps.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <vector>

#include "engine/text/CharClass.h"
#include "engine/text/Font.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

// Widths within this much of the box's width still fit (float sums of advances).
constexpr float kFitTolerance = 0.001f;

// The font metrics of the last size asked for; runs of one size ask the font once.
class MetricsCache {
public:
    explicit MetricsCache(const Font& font) : mFont(font) {}

    // The cache has a single entry, so a later call with another size overwrites what the returned
    // reference shows; use or copy it before asking again.
    const FontMetrics& At(float size)
    {
        // Without the flag, a first request for size 0 would match the initial mSize and return
        // metrics the font never gave.
        if (!mValid || size != mSize) {
            mMetrics = mFont.Metrics(size);
            mSize = size;
            mValid = true;
        }
        return mMetrics;
    }

private:
    const Font& mFont;
    bool mValid = false;
    float mSize = 0.0f;
    FontMetrics mMetrics;
};

bool IsLineEnd(char32_t codePoint)
{
    return codePoint == U'\n';
}

bool IsWideUnit(const TextGlyph& glyph)
{
    return glyph.IsSprite() || CharClass::IsWide(glyph.codePoint);
}

// True when a line may break between `before` and `after`. A comma or full stop stays with the
// character before it and an opening bracket with the one after, so a line never starts with
// "，" or ends with "（": the break moves back a character instead.
bool IsBreakOpportunity(const TextGlyph& before, const TextGlyph& after)
{
    // No break before white space: it stays at the end of the line it follows, where its width is
    // not counted.
    if (CharClass::IsBreakingSpace(after.codePoint) && !after.IsSprite()) {
        return false;
    }
    // These vetoes come before the white-space rule, so even a space allows no break when a comma
    // follows it.
    if ((!after.IsSprite() && !CharClass::MayStartLine(after.codePoint)) ||
        (!before.IsSprite() && !CharClass::MayEndLine(before.codePoint))) {
        return false;
    }
    if (CharClass::IsBreakingSpace(before.codePoint) && !before.IsSprite()) {
        return true;
    }
    // Two narrow characters give no opportunity, which keeps Latin words whole; a wide character
    // or sprite on either side is enough.
    return IsWideUnit(before) || IsWideUnit(after);
}

}  // namespace

TextLayout TextLayout::Build(const RichTextDocument& document, const TextLayoutSettings& settings)
{
    TextLayout layout;
    MetricsCache metrics(*settings.font);
    layout.mGlyphs.reserve(document.chars.size());
    for (std::size_t i = 0; i < document.chars.size(); ++i) {
        const RichTextChar& unit = document.chars[i];
        TextGlyph glyph;
        glyph.codePoint = unit.codePoint;
        glyph.spriteIndex = unit.spriteIndex;
        glyph.charIndex = i;
        glyph.color = unit.color.value_or(settings.color);
        glyph.size = unit.size;
        glyph.bold = unit.bold;
        glyph.italic = unit.italic;
        glyph.link = unit.link;
        const FontMetrics& size = metrics.At(unit.size);
        glyph.ascent = size.ascent;
        glyph.descent = size.descent;
        if (unit.IsSprite()) {
            glyph.advance = size.ascent + size.descent;
        } else if (unit.codePoint == U'\t') {
            glyph.advance = 4.0f * settings.font->Advance(U' ', unit.size, unit.bold);
        } else if (unit.codePoint < U' ') {
            // Other control characters, the line feed among them, take no room but keep their
            // glyph, so charIndex always equals the glyph's own index.
            glyph.advance = 0.0f;
        } else {
            glyph.advance = settings.font->Advance(unit.codePoint, unit.size, unit.bold);
        }
        layout.mGlyphs.push_back(glyph);
    }
    layout.BreakLines(settings);
    layout.PlaceLines(settings);
    layout.BuildRuns();
    return layout;
}

std::optional<std::size_t> TextLayout::GlyphAt(float x, float y) const
{
    // Finds the first line that starts below y; the one before it is the candidate. With tops 0,
    // 10 and 20, y = 12 finds the third line and steps back to the second. This needs tops that
    // never decrease, which PlaceLines ensures by clamping the spacing at zero.
    auto line = std::upper_bound(mLines.begin(), mLines.end(), y,
                                 [](float value, const TextLine& l) { return value < l.top; });
    if (line == mLines.begin()) {
        return std::nullopt;
    }
    --line;
    if (y >= line->top + line->height) {
        return std::nullopt;
    }
    auto first = mGlyphs.begin() + static_cast<std::ptrdiff_t>(line->firstGlyph);
    auto last = first + static_cast<std::ptrdiff_t>(line->glyphCount);
    auto glyph =
        std::upper_bound(first, last, x, [](float value, const TextGlyph& g) { return value < g.x; });
    if (glyph == first) {
        return std::nullopt;
    }
    --glyph;
    if (x >= glyph->x + glyph->advance) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(glyph - mGlyphs.begin());
}

void TextLayout::BreakLines(const TextLayoutSettings& settings)
{
    const std::size_t count = mGlyphs.size();
    const std::size_t kNone = count + 1;
    const float maxWidth = settings.width + kFitTolerance;
    std::size_t lineStart = 0;
    std::size_t breakAt = kNone;  // where the next line would start when this one must break
    float width = 0.0f;           // advances from lineStart up to the current glyph
    // A link that fits on a line never breaks inside itself: the line breaks before it.
    std::vector<float> linkWidths;
    for (const TextGlyph& glyph : mGlyphs) {
        if (glyph.link >= 0) {
            linkWidths.resize(std::max(linkWidths.size(), static_cast<std::size_t>(glyph.link) + 1), 0.0f);
            linkWidths[static_cast<std::size_t>(glyph.link)] += glyph.advance;
        }
    }
    auto insideWholeLink = [&](const TextGlyph& before, const TextGlyph& after) {
        return before.link >= 0 && after.link == before.link &&
               linkWidths[static_cast<std::size_t>(before.link)] <= maxWidth;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const TextGlyph& glyph = mGlyphs[i];
        // The line feed belongs to the line it ends. When it is the last glyph, lineStart becomes
        // count and the final AddLine adds an empty line.
        if (IsLineEnd(glyph.codePoint) && !glyph.IsSprite()) {
            AddLine(lineStart, i + 1);
            lineStart = i + 1;
            breakAt = kNone;
            width = 0.0f;
            continue;
        }
        if (i > lineStart && IsBreakOpportunity(mGlyphs[i - 1], glyph) &&
            !insideWholeLink(mGlyphs[i - 1], glyph)) {
            breakAt = i;
        }
        const bool space = !glyph.IsSprite() && CharClass::IsBreakingSpace(glyph.codePoint);
        // White space may hang past the edge without wrapping, and i > lineStart leaves at least
        // one glyph on a line however narrow the box. At 5 units a character and width 25, "ab
        // cde" overflows at e (25 + 5): the break recorded before c ends the line after the space,
        // and c and d carry 10 units over to the next one.
        if (settings.wordWrap && !space && i > lineStart && width + glyph.advance > maxWidth) {
            // With no break recorded since lineStart, the line is cut right before glyph i, even
            // inside a word.
            const std::size_t next = breakAt != kNone && breakAt > lineStart ? breakAt : i;
            AddLine(lineStart, next);
            width = 0.0f;
            for (std::size_t k = next; k < i; ++k) {
                width += mGlyphs[k].advance;
            }
            lineStart = next;
            breakAt = kNone;
        }
        width += glyph.advance;
    }
    if (count > 0) {
        AddLine(lineStart, count);
    }
}

void TextLayout::AddLine(std::size_t first, std::size_t end)
{
    // Trailing white space and the line feed stay in the glyph range but out of the width, so
    // centred and right-aligned lines are placed by their visible part.
    std::size_t visibleEnd = end;
    while (visibleEnd > first) {
        const TextGlyph& last = mGlyphs[visibleEnd - 1];
        const bool trailing =
            !last.IsSprite() && (IsLineEnd(last.codePoint) || CharClass::IsBreakingSpace(last.codePoint));
        if (!trailing) {
            break;
        }
        --visibleEnd;
    }
    TextLine line;
    line.firstGlyph = first;
    line.glyphCount = end - first;
    for (std::size_t k = first; k < visibleEnd; ++k) {
        line.width += mGlyphs[k].advance;
    }
    mLines.push_back(line);
}

void TextLayout::PlaceLines(const TextLayoutSettings& settings)
{
    MetricsCache metrics(*settings.font);
    const float spacing = std::max(0.0f, settings.lineSpacing);
    float top = 0.0f;
    for (TextLine& line : mLines) {
        float lineHeight = 0.0f;
        float ascent = 0.0f;
        float descent = 0.0f;
        for (std::size_t k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) {
            const TextGlyph& glyph = mGlyphs[k];
            lineHeight = std::max(lineHeight, metrics.At(glyph.size).lineHeight);
            ascent = std::max(ascent, glyph.ascent);
            descent = std::max(descent, glyph.descent);
        }
        // An empty line has no glyph to take a height from, so the label's own font size supplies
        // it.
        if (line.glyphCount == 0) {
            const FontMetrics& size = metrics.At(settings.fontSize);
            lineHeight = size.lineHeight;
            ascent = size.ascent;
            descent = size.descent;
        }
        lineHeight = std::max(lineHeight, ascent + descent);
        line.top = top;
        line.height = lineHeight * spacing;
        // Spare height is split evenly above and below the text before spacing is applied, so
        // added spacing falls beneath. With ascent 8, descent 2, line height 10 and spacing 1.5,
        // the line is 15 high and its baseline stays 8 below its top.
        line.baseline = top + (lineHeight - ascent - descent) / 2.0f + ascent;
        top += line.height;
        mWidth = std::max(mWidth, line.width);
    }
    mHeight = top;

    // The arithmetic depends on the order of TextAnchor's values: MiddleRight is 5, giving row 1
    // and column 2.
    const int anchor = static_cast<int>(settings.alignment);
    const int row = anchor / 3;     // 0 upper, 1 middle, 2 lower
    const int column = anchor % 3;  // 0 left, 1 centre, 2 right
    // Text taller than the box gives a negative offset: middle rows then overflow both edges
    // equally, lower rows only the top.
    const float offsetY = row == 0 ? 0.0f : (settings.height - mHeight) / (row == 1 ? 2.0f : 1.0f);
    for (TextLine& line : mLines) {
        line.top += offsetY;
        line.baseline += offsetY;
        line.x = column == 0 ? 0.0f : (settings.width - line.width) / (column == 1 ? 2.0f : 1.0f);
        float x = line.x;
        for (std::size_t k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) {
            mGlyphs[k].x = x;
            mGlyphs[k].baseline = line.baseline;
            x += mGlyphs[k].advance;
        }
    }
}

void TextLayout::BuildRuns()
{
    const auto sameStyle = [](const TextRun& run, const TextGlyph& glyph) {
        return run.color == glyph.color && run.size == glyph.size && run.bold == glyph.bold &&
               run.italic == glyph.italic && run.link == glyph.link;
    };
    for (const TextLine& line : mLines) {
        TextRun* open = nullptr;
        for (std::size_t k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) {
            const TextGlyph& glyph = mGlyphs[k];
            // Sprites and control characters belong to no run and end the open one, so text after
            // a tab starts a new run at its own x.
            if (glyph.IsSprite() || glyph.codePoint < U' ') {
                open = nullptr;
                continue;
            }
            if (open == nullptr || !sameStyle(*open, glyph)) {
                TextRun run;
                run.firstGlyph = k;
                run.x = glyph.x;
                run.baseline = glyph.baseline;
                run.color = glyph.color;
                run.size = glyph.size;
                run.bold = glyph.bold;
                run.italic = glyph.italic;
                run.link = glyph.link;
                mRuns.push_back(std::move(run));
                // Taken afresh after each push_back, since growing the list may move the runs
                // already in it.
                open = &mRuns.back();
            }
            open->text += Utf8::Encode(glyph.codePoint);
            ++open->glyphCount;
            open->width += glyph.advance;
        }
    }
}

}  // namespace engine

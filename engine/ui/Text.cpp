/*
 * Turns a string and its settings into a laid-out text, and answers questions about size and links
 * from that layout. The work runs in two cached stages: GetDocument parses the string, and
 * GetLayout places the parsed characters in the current rectangle. The setters only drop what
 * their value affects; the next const call that needs a stage rebuilds it, which is why the caches
 * are mutable. Link lookups go from a glyph's link index to the ID in the document's list.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/services/Resources.h"
#include "engine/text/RichTextMarkup.h"
#include "engine/text/Utf8.h"

namespace engine {

// The caches are left out, so the copy parses and lays out its text when first asked.
Text::Text(const Text& other)
    : Graphic(other),
      text(other.text),
      fontSize(other.fontSize),
      alignment(other.alignment),
      wordWrap(other.wordWrap),
      lineSpacing(other.lineSpacing),
      richText(other.richText),
      font(other.font),
      sprites(other.sprites)
{
}

std::unique_ptr<Component> Text::Clone() const
{
    return std::make_unique<Text>(*this);
}

void Text::SetText(std::string value)
{
    if (value != text) {
        text = std::move(value);
        Invalidate();
    }
}

void Text::SetFontSize(float value)
{
    // NaN passes through std::clamp unchanged and never compares equal, so it would end up as the
    // font size and drop the caches on every call.
    value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, kMaxFontSize);
    if (value != fontSize) {
        fontSize = value;
        Invalidate();
    }
}

void Text::SetAlignment(TextAnchor value)
{
    alignment = value;
    // Only the placed layout goes; the parsed document and the preferred width are kept.
    layout.reset();
}

void Text::SetWordWrap(bool value)
{
    wordWrap = value;
    // The preferred width survives because it is measured with wrapping off.
    layout.reset();
}

void Text::SetLineSpacing(float value)
{
    lineSpacing = std::isnan(value) ? 0.0f : std::max(0.0f, value);
    Invalidate();
}

void Text::SetRichText(bool value)
{
    if (value != richText) {
        richText = value;
        Invalidate();
    }
}

std::shared_ptr<const Font> Text::GetFont() const
{
    return font ? font : Font::Default();
}

void Text::SetFont(std::shared_ptr<const Font> value)
{
    font = std::move(value);
    Invalidate();
}

void Text::SetSprites(std::vector<std::string> paths)
{
    // No cache is dropped, because the sprite paths are not among the settings a layout is built
    // from.
    sprites = std::move(paths);
}

std::optional<std::string> Text::FindSpritePicture(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= sprites.size()) {
        return std::nullopt;
    }
    return Resources::FindPicture(sprites[static_cast<std::size_t>(index)]);
}

float Text::PreferredWidth() const
{
    if (!preferredWidth) {
        // This throwaway layout leaves the cached one alone. Its result does not depend on the
        // rectangle, so a resize keeps it.
        preferredWidth = BuildLayout(0.0f, 0.0f, false).Width();
    }
    return *preferredWidth;
}

float Text::PreferredHeight() const
{
    return GetLayout().Height();
}

std::optional<std::string> Text::FindLink(Vector2 screenPoint) const
{
    const Rect rect = GetRectTransform().GetRect();
    const Vector2 local = GetRectTransform().ScreenPointToLocalPoint(screenPoint);
    const TextLayout& laidOut = GetLayout();
    // Local y runs up and the box's y runs down from the top-left corner: with XMin -50 and YMax
    // 20, the local point (-30, 5) becomes (20, 15).
    std::optional<std::size_t> glyph = laidOut.GlyphAt(local.x - rect.XMin(), rect.YMax() - local.y);
    if (!glyph) {
        return std::nullopt;
    }
    const int link = laidOut.Glyphs()[*glyph].link;
    // A negative index marks a glyph that belongs to no link.
    if (link < 0) {
        return std::nullopt;
    }
    return GetDocument().links[static_cast<std::size_t>(link)];
}

std::vector<Rect> Text::LinkBounds(const std::string& linkId) const
{
    std::vector<Rect> bounds;
    const std::vector<std::string>& links = GetDocument().links;
    // GetLayout may rebuild the layout but does not reset the document, so the links reference
    // above stays valid.
    const TextLayout& laidOut = GetLayout();
    for (const TextLine& line : laidOut.Lines()) {
        std::optional<std::pair<float, float>> span;  // the link's left and right edges on the line
        for (std::size_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
            const TextGlyph& glyph = laidOut.Glyphs()[i];
            if (glyph.link < 0 || links[static_cast<std::size_t>(glyph.link)] != linkId) {
                continue;
            }
            // Glyphs at 10..18 and 18..25 give the span 10..25. Two stretches of one link on the
            // same line merge into a single rectangle, including whatever lies between them.
            span = span ? std::pair{std::min(span->first, glyph.x),
                                    std::max(span->second, glyph.x + glyph.advance)}
                        : std::pair{glyph.x, glyph.x + glyph.advance};
        }
        if (span) {
            const Vector3 topLeft = BoxToWorld(span->first, line.top);
            const Vector3 bottomRight = BoxToWorld(span->second, line.top + line.height);
            // The box's top-left has the larger y in an upright world, so the minimum and the
            // absolute differences give the rectangle its lower corner and a positive size.
            bounds.emplace_back(std::min(topLeft.x, bottomRight.x), std::min(topLeft.y, bottomRight.y),
                                std::abs(bottomRight.x - topLeft.x), std::abs(bottomRight.y - topLeft.y));
        }
    }
    return bounds;
}

const RichTextDocument& Text::GetDocument() const
{
    if (!document) {
        if (richText) {
            document = RichTextMarkup::Parse(text, fontSize);
        } else {
            RichTextDocument plain;
            std::size_t offset = 0;
            while (offset < text.size()) {
                RichTextChar unit;
                // The offset is recorded first, because Utf8::Next moves it on to the following
                // character.
                unit.sourceOffset = offset;
                unit.codePoint = Utf8::Next(text, offset);
                unit.size = fontSize;
                plain.chars.push_back(unit);
            }
            document = std::move(plain);
        }
    }
    return *document;
}

const TextLayout& Text::GetLayout() const
{
    const Vector2 size = GetRectTransform().GetSize();
    // Size and colour are compared here, so changes to them need no call to Invalidate. A rebuild
    // replaces the object that earlier returned references point to.
    if (!layout || !(layoutSize == size) || !(layoutColor == GetColor())) {
        layout = BuildLayout(size.x, size.y, wordWrap);
        layoutSize = size;
        layoutColor = GetColor();
    }
    return *layout;
}

Vector3 Text::BoxToWorld(float x, float y) const
{
    const Rect rect = GetRectTransform().GetRect();
    return GetRectTransform().TransformPoint(Vector3{rect.XMin() + x, rect.YMax() - y, 0.0f});
}

TextLayout Text::BuildLayout(float width, float height, bool wrap) const
{
    // Kept for as long as the layout is built.
    const std::shared_ptr<const Font> used = GetFont();
    TextLayoutSettings settings;
    settings.font = used.get();
    settings.fontSize = fontSize;
    settings.color = GetColor();
    settings.width = width;
    settings.height = height;
    settings.wordWrap = wrap;
    settings.alignment = alignment;
    settings.lineSpacing = lineSpacing;
    return TextLayout::Build(GetDocument(), settings);
}

void Text::Invalidate()
{
    // All three depend on one another: the parsed characters carry the font size, and both the
    // layout and the preferred width are built from them.
    document.reset();
    layout.reset();
    preferredWidth.reset();
}

}  // namespace engine

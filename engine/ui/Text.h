#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/text/Font.h"
#include "engine/text/RichTextDocument.h"
#include "engine/text/TextAnchor.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A rich-text label: its text (with the markup of RichTextMarkup unless rich text is off),
// font, size, colour, alignment, word wrap and line spacing, laid out in its layout rectangle.
// It measures the size its text needs and finds the link under a screen point. Inline sprites
// come from the label's sprite set: picture resource paths, indexed by <sprite=N>. The layout
// is made when first asked for and kept until the text or a setting changes, or it is asked
// for at a rectangle size (or colour) other than the one it was made at; so it is never stale,
// even between a resize and the frame's size report. A renderer draws its glyphs (see
// BoxToWorld) clipped to GetClipRect.
class Text : public Graphic {
public:
    static constexpr float kDefaultFontSize = 14.0f;
    static constexpr float kMaxFontSize = 1000.0f;

    Text() = default;
    Text(const Text& other);
    std::unique_ptr<Component> Clone() const override;

    // --- text and settings
    const std::string& GetText() const { return text; }
    void SetText(std::string value);
    float GetFontSize() const { return fontSize; }
    // Sets the font size (clamped to 0..kMaxFontSize).
    void SetFontSize(float value);
    TextAnchor GetAlignment() const { return alignment; }
    void SetAlignment(TextAnchor value);
    bool GetWordWrap() const { return wordWrap; }
    void SetWordWrap(bool value);
    // The factor on each line's height (1 = single spacing; negative values count as 0).
    float GetLineSpacing() const { return lineSpacing; }
    void SetLineSpacing(float value);
    // Whether markup is read (true) or shown as written.
    bool GetRichText() const { return richText; }
    void SetRichText(bool value);
    // The font; the default font when none was set.
    std::shared_ptr<const Font> GetFont() const;
    void SetFont(std::shared_ptr<const Font> value);
    // The sprite set: picture resource paths for <sprite=N>.
    const std::vector<std::string>& GetSprites() const { return sprites; }
    void SetSprites(std::vector<std::string> paths);
    // The picture file of sprite `index`, or absent when the set has none or it is not packaged.
    std::optional<std::string> FindSpritePicture(int index) const;

    // --- measurement
    // The width the text needs on lines broken only at "\n".
    float PreferredWidth() const;
    // The height the text needs at the rectangle's current width.
    float PreferredHeight() const;
    // The ID of the link under a screen point, or absent.
    std::optional<std::string> FindLink(Vector2 screenPoint) const;
    // The screen rectangles the link `linkId` takes, one a line it runs over, in text order
    // (empty when the text has no such link).
    std::vector<Rect> LinkBounds(const std::string& linkId) const;

    // --- drawing data
    // The parsed text.
    const RichTextDocument& GetDocument() const;
    // The text laid out in the current rectangle.
    const TextLayout& GetLayout() const;
    // A point of the layout's box (x right, y down from the rectangle's top-left) in world space.
    Vector3 BoxToWorld(float x, float y) const;

private:
    // The text laid out in a box of this size with the label's settings.
    TextLayout BuildLayout(float width, float height, bool wrap) const;
    void Invalidate();

    // --- settings
    std::string text;
    float fontSize = kDefaultFontSize;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = true;
    float lineSpacing = 1.0f;
    bool richText = true;
    std::shared_ptr<const Font> font;
    std::vector<std::string> sprites;
    // --- caches (made on demand)
    mutable std::optional<RichTextDocument> document;
    mutable std::optional<TextLayout> layout;
    mutable Vector2 layoutSize;
    mutable Color layoutColor;
    mutable std::optional<float> preferredWidth;
};

}  // namespace engine

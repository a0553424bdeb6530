#include "engine/text/RichTextMarkup.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/text/Utf8.h"

namespace engine {

namespace {

// One tag as written: "<name=value>", "</name>" or "<name=value/>".
struct Tag {
    std::string name;  // lower case
    std::optional<std::string_view> value;
    bool closing = false;
    bool selfClosing = false;
    std::size_t end = 0;  // offset just past '>'
};

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view Unquote(std::string_view text)
{
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

// The tag that starts at `start` (a '<'), or absent when the text there is not tag-shaped.
std::optional<Tag> ReadTag(std::string_view markup, std::size_t start)
{
    const std::size_t limit = std::min(markup.size(), start + RichTextMarkup::kMaxTagLength);
    std::size_t close = start + 1;
    while (close < limit && markup[close] != '>' && markup[close] != '<') {
        ++close;
    }
    if (close >= limit || markup[close] != '>') {
        return std::nullopt;
    }
    std::string_view body = markup.substr(start + 1, close - start - 1);
    Tag tag;
    tag.end = close + 1;
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    } else if (!body.empty() && body.back() == '/') {
        tag.selfClosing = true;
        body.remove_suffix(1);
    }
    std::size_t nameEnd = 0;
    while (nameEnd < body.size() && std::isalpha(static_cast<unsigned char>(body[nameEnd]))) {
        tag.name += static_cast<char>(std::tolower(static_cast<unsigned char>(body[nameEnd])));
        ++nameEnd;
    }
    if (tag.name.empty()) {
        return std::nullopt;
    }
    std::string_view rest = Trim(body.substr(nameEnd));
    if (!rest.empty()) {
        if (rest.front() != '=') {
            return std::nullopt;
        }
        tag.value = Unquote(Trim(rest.substr(1)));
    }
    return tag;
}

std::optional<float> ParseNumber(std::string_view text)
{
    float value = 0.0f;
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(text.data(), last, value);
    if (error != std::errc() || end != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The parse in progress: the open tags of each kind and the units produced so far.
class MarkupParser {
public:
    explicit MarkupParser(float baseSize) : mBaseSize(baseSize) {}

    RichTextDocument Run(std::string_view markup)
    {
        std::size_t offset = 0;
        while (offset < markup.size()) {
            if (markup[offset] == '<') {
                if (std::optional<Tag> tag = ReadTag(markup, offset); tag && Apply(*tag, offset)) {
                    offset = tag->end;
                    continue;
                }
            }
            const std::size_t start = offset;
            const char32_t codePoint = Utf8::Next(markup, offset);
            Append(codePoint, -1, start);
        }
        return std::move(mDocument);
    }

private:
    // Applies a known tag; false when the tag is unknown or its value is bad (shown as text).
    bool Apply(const Tag& tag, std::size_t offset)
    {
        if (tag.closing) {
            return tag.value ? false : Close(tag.name);
        }
        if (tag.name == "b" || tag.name == "i") {
            if (tag.value || tag.selfClosing) {
                return false;
            }
            ++(tag.name == "b" ? mBold : mItalic);
            return true;
        }
        if (!tag.value) {
            return false;
        }
        const std::string_view value = *tag.value;
        if (tag.name == "sprite") {
            int index = 0;
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), index);
            if (error != std::errc() || end != value.data() + value.size() || index < 0) {
                return false;
            }
            Append(0, index, offset);
            return true;
        }
        if (tag.selfClosing) {
            return false;
        }
        if (tag.name == "color") {
            std::optional<Color> color = Color::Parse(value);
            if (!color) {
                return false;
            }
            mColors.push_back(*color);
            return true;
        }
        if (tag.name == "size") {
            std::optional<float> size = ParseSize(value);
            if (!size) {
                return false;
            }
            mSizes.push_back(*size);
            return true;
        }
        if (tag.name == "link") {
            mLinks.push_back(static_cast<int>(mDocument.links.size()));
            mDocument.links.emplace_back(value);
            return true;
        }
        return false;
    }

    bool Close(const std::string& name)
    {
        if (name == "color") {
            PopBack(mColors);
        } else if (name == "size") {
            PopBack(mSizes);
        } else if (name == "link") {
            PopBack(mLinks);
        } else if (name == "b") {
            mBold = std::max(0, mBold - 1);
        } else if (name == "i") {
            mItalic = std::max(0, mItalic - 1);
        } else if (name != "sprite") {
            return false;
        }
        return true;
    }

    template <typename T>
    static void PopBack(std::vector<T>& stack)
    {
        if (!stack.empty()) {
            stack.pop_back();
        }
    }

    // "N", "Npx" or "N%" (of the label's size), clamped to 0..kMaxSize; absent for a bad value.
    std::optional<float> ParseSize(std::string_view value) const
    {
        float scale = 1.0f;
        float of = 1.0f;
        if (value.ends_with("px")) {
            value.remove_suffix(2);
        } else if (value.ends_with('%')) {
            value.remove_suffix(1);
            scale = 0.01f;
            of = mBaseSize;
        }
        std::optional<float> number = ParseNumber(value);
        if (!number || *number < 0.0f) {
            return std::nullopt;
        }
        return std::min(*number * scale * of, RichTextMarkup::kMaxSize);
    }

    void Append(char32_t codePoint, int spriteIndex, std::size_t offset)
    {
        RichTextChar unit;
        unit.codePoint = codePoint;
        unit.spriteIndex = spriteIndex;
        unit.sourceOffset = offset;
        if (!mColors.empty()) {
            unit.color = mColors.back();
        }
        unit.size = mSizes.empty() ? mBaseSize : mSizes.back();
        unit.bold = mBold > 0;
        unit.italic = mItalic > 0;
        unit.link = mLinks.empty() ? -1 : mLinks.back();
        mDocument.chars.push_back(unit);
    }

    float mBaseSize;
    // -- open tags
    std::vector<Color> mColors;
    std::vector<float> mSizes;
    std::vector<int> mLinks;
    int mBold = 0;
    int mItalic = 0;
    // -- output
    RichTextDocument mDocument;
};

}  // namespace

RichTextDocument RichTextMarkup::Parse(std::string_view markup, float baseSize)
{
    return MarkupParser(baseSize).Run(markup);
}

std::string RichTextMarkup::StripMarkup(std::string_view markup)
{
    std::string plain;
    plain.reserve(markup.size());
    for (const RichTextChar& unit : Parse(markup, 0.0f).chars) {
        if (!unit.IsSprite()) {
            plain += Utf8::Encode(unit.codePoint);
        }
    }
    return plain;
}

}  // namespace engine

#include "engine/text/RichTextMarkup.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/text/Utf8.h"

namespace engine {

namespace {

// One tag as written: "<name=value>", "</name>" or "<name=value/>".
struct Tag {
    // The name in lower case; names longer than the longest known one are not read.
    std::array<char, 6> nameBuffer{};
    std::size_t nameLength = 0;
    std::string_view Name() const { return {nameBuffer.data(), nameLength}; }
    std::optional<std::string_view> value;
    bool closing = false;
    bool selfClosing = false;
    std::size_t end = 0;  // offset just past '>'
};

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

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
    while (nameEnd < body.size() && IsAsciiLetter(body[nameEnd])) {
        if (nameEnd == tag.nameBuffer.size()) {
            return std::nullopt;  // longer than every known tag: shown as text
        }
        tag.nameBuffer[nameEnd] = static_cast<char>(body[nameEnd] | 0x20);
        ++nameEnd;
    }
    tag.nameLength = nameEnd;
    if (tag.nameLength == 0) {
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

// What a known tag does, once its value has been checked.
struct TagAction {
    enum class Kind { openBold, openItalic, openColor, openSize, openLink, sprite, close };
    Kind kind = Kind::close;
    Color color;
    // -- size: the number and whether it is a percentage of the label's size
    float size = 0.0f;
    bool sizeIsPercent = false;
    std::string_view linkId;
    int sprite = 0;
    // The closed tag's name (close only).
    std::string_view closed;
};

// "N", "Npx" or "N%"; absent for a bad value.
std::optional<TagAction> ClassifySize(std::string_view value)
{
    TagAction action;
    action.kind = TagAction::Kind::openSize;
    if (value.ends_with("px")) {
        value.remove_suffix(2);
    } else if (value.ends_with('%')) {
        value.remove_suffix(1);
        action.sizeIsPercent = true;
    }
    std::optional<float> number = ParseNumber(value);
    if (!number || *number < 0.0f) {
        return std::nullopt;
    }
    action.size = *number;
    return action;
}

// What `tag` does; absent when the tag is unknown or its value is bad (it is then shown as text).
std::optional<TagAction> Classify(const Tag& tag)
{
    TagAction action;
    if (tag.closing) {
        static constexpr std::string_view kClosable[] = {"color", "size", "link", "b", "i", "sprite"};
        if (tag.value ||
            std::find(std::begin(kClosable), std::end(kClosable), tag.Name()) == std::end(kClosable)) {
            return std::nullopt;
        }
        action.closed = tag.Name();
        return action;
    }
    if (tag.Name() == "b" || tag.Name() == "i") {
        if (tag.value || tag.selfClosing) {
            return std::nullopt;
        }
        action.kind = tag.Name() == "b" ? TagAction::Kind::openBold : TagAction::Kind::openItalic;
        return action;
    }
    if (!tag.value) {
        return std::nullopt;
    }
    const std::string_view value = *tag.value;
    if (tag.Name() == "sprite") {
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), action.sprite);
        if (error != std::errc() || end != value.data() + value.size() || action.sprite < 0) {
            return std::nullopt;
        }
        action.kind = TagAction::Kind::sprite;
        return action;
    }
    if (tag.selfClosing) {
        return std::nullopt;
    }
    if (tag.Name() == "color") {
        std::optional<Color> color = Color::Parse(value);
        if (!color) {
            return std::nullopt;
        }
        action.kind = TagAction::Kind::openColor;
        action.color = *color;
        return action;
    }
    if (tag.Name() == "size") {
        return ClassifySize(value);
    }
    if (tag.Name() == "link") {
        action.kind = TagAction::Kind::openLink;
        action.linkId = value;
        return action;
    }
    return std::nullopt;
}

// Walks `markup` once, handing `visitor` the runs of text between known tags,
// Text(run, offset of the run), and the known tags, Tag(action, offset of the '<'). Anything
// in angle brackets that is not a known tag stays inside a run.
template <class Visitor>
void Scan(std::string_view markup, Visitor& visitor)
{
    std::size_t runStart = 0;
    std::size_t search = 0;
    while ((search = markup.find('<', search)) != std::string_view::npos) {
        const std::optional<Tag> tag = ReadTag(markup, search);
        const std::optional<TagAction> action = tag ? Classify(*tag) : std::nullopt;
        if (!action) {
            ++search;
            continue;
        }
        if (search > runStart) {
            visitor.Text(markup.substr(runStart, search - runStart), runStart);
        }
        visitor.Tag(*action, search);
        runStart = search = tag->end;
    }
    if (runStart < markup.size()) {
        visitor.Text(markup.substr(runStart), runStart);
    }
}

// The parse in progress: the open tags of each kind and the units produced so far.
class MarkupParser {
public:
    explicit MarkupParser(float baseSize) : mBaseSize(baseSize) {}

    RichTextDocument Run(std::string_view markup)
    {
        Scan(markup, *this);
        return std::move(mDocument);
    }

    // -- what the scanner hands over
    void Text(std::string_view run, std::size_t runOffset)
    {
        std::size_t offset = 0;
        while (offset < run.size()) {
            const std::size_t start = offset;
            const char32_t codePoint = Utf8::Next(run, offset);
            Append(codePoint, -1, runOffset + start);
        }
    }

    void Tag(const TagAction& action, std::size_t offset)
    {
        switch (action.kind) {
            case TagAction::Kind::openBold:
                ++mBold;
                break;
            case TagAction::Kind::openItalic:
                ++mItalic;
                break;
            case TagAction::Kind::openColor:
                mColors.push_back(action.color);
                break;
            case TagAction::Kind::openSize:
                mSizes.push_back(action.sizeIsPercent
                                     ? std::min(action.size * 0.01f * mBaseSize, RichTextMarkup::kMaxSize)
                                     : std::min(action.size, RichTextMarkup::kMaxSize));
                break;
            case TagAction::Kind::openLink:
                mLinks.push_back(static_cast<int>(mDocument.links.size()));
                mDocument.links.emplace_back(action.linkId);
                break;
            case TagAction::Kind::sprite:
                Append(0, action.sprite, offset);
                break;
            case TagAction::Kind::close:
                Close(action.closed);
                break;
        }
    }

private:
    void Close(std::string_view name)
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
        }
    }

    template <typename T>
    static void PopBack(std::vector<T>& stack)
    {
        if (!stack.empty()) {
            stack.pop_back();
        }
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

// The reader's text: the runs between tags, ill-formed UTF-8 replaced; tags leave nothing.
// Runs of a markup known to be well-formed are copied as they are (tags end and start at
// ASCII bytes, so every run of a well-formed markup is well-formed).
class MarkupStripper {
public:
    // Appends to `out`; `wellFormed` when the whole markup is known to be well-formed UTF-8.
    MarkupStripper(std::string& out, bool wellFormed) : out(out), wellFormed(wellFormed) {}

    void Text(std::string_view run, std::size_t)
    {
        if (wellFormed) {
            out.append(run);
        } else {
            Utf8::AppendSanitized(run, out);
        }
    }
    void Tag(const TagAction&, std::size_t) {}

private:
    std::string& out;
    bool wellFormed;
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
    AppendStripped(markup, plain);
    return plain;
}

void RichTextMarkup::AppendStripped(std::string_view markup, std::string& out)
{
    MarkupStripper stripper(out, Utf8::IsValid(markup));
    Scan(markup, stripper);
}

}  // namespace engine

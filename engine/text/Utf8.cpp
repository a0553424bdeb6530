#include "engine/text/Utf8.h"

#include <unicode/utf8.h>

namespace engine {

namespace {

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

}  // namespace

char32_t Utf8::Next(std::string_view text, std::size_t& offset)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t index = static_cast<int32_t>(offset);
    const auto length = static_cast<int32_t>(text.size());
    UChar32 codePoint = 0;
    U8_NEXT(bytes, index, length, codePoint);
    offset = static_cast<std::size_t>(index);
    return codePoint < 0 ? kReplacement : static_cast<char32_t>(codePoint);
}

std::string Utf8::Sanitize(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t start = offset;
        const char32_t codePoint = Next(text, offset);
        const bool replaced = codePoint == kReplacement && text.substr(start, offset - start) != "\xEF\xBF\xBD";
        if (replaced) {
            result += Encode(kReplacement);
        } else {
            result.append(text.substr(start, offset - start));
        }
    }
    return result;
}

std::string Utf8::Encode(char32_t codePoint)
{
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        codePoint = kReplacement;
    }
    uint8_t buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, static_cast<UChar32>(codePoint));
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

std::size_t Utf8::Length(std::string_view text)
{
    std::size_t count = 0;
    for (char c : text) {
        if (!IsContinuation(c)) {
            ++count;
        }
    }
    return count;
}

std::size_t Utf8::NextBoundary(std::string_view text, std::size_t offset)
{
    if (offset >= text.size()) {
        return text.size();
    }
    ++offset;
    while (offset < text.size() && IsContinuation(text[offset])) {
        ++offset;
    }
    return offset;
}

std::size_t Utf8::PreviousBoundary(std::string_view text, std::size_t offset)
{
    if (offset == 0) {
        return 0;
    }
    if (offset > text.size()) {
        offset = text.size();
    }
    --offset;
    while (offset > 0 && IsContinuation(text[offset])) {
        --offset;
    }
    return offset;
}

std::size_t Utf8::OffsetOfCharacter(std::string_view text, std::size_t count)
{
    std::size_t offset = 0;
    for (std::size_t i = 0; i < count && offset < text.size(); ++i) {
        offset = NextBoundary(text, offset);
    }
    return offset;
}

}  // namespace engine

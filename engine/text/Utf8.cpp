/*
 * Decodes, validates, repairs and steps through UTF-8 text, with no state beyond the arguments.
 * Repair runs the validity scan first and copies well-formed text whole; only text that fails is
 * walked again character by character through the decoder, whose step size decides how many bytes
 * one U+FFFD replaces. The counting and boundary functions look at nothing but continuation bits,
 * so they depend on text that is already well-formed.
 */
#include "engine/text/Utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include <unicode/utf8.h>

namespace engine {

namespace {

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

// Steps `offset` over the character there; true when it was an ill-formed sequence (a
// well-formed U+FFFD in the text is not).
bool StepIsIllFormed(std::string_view text, std::size_t& offset)
{
    if (static_cast<unsigned char>(text[offset]) < 0x80u) {
        ++offset;
        return false;
    }
    const std::size_t start = offset;
    // The decoder returns U+FFFD both for an error and for a real U+FFFD, so the bytes it consumed
    // tell the two apart.
    return Utf8::Next(text, offset) == Utf8::kReplacement &&
           text.substr(start, offset - start) != "\xEF\xBF\xBD";
}

}  // namespace

char32_t Utf8::Next(std::string_view text, std::size_t& offset)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // ICU's macro works on int32_t indexes, so the text's size must fit in one.
    int32_t index = static_cast<int32_t>(offset);
    const auto length = static_cast<int32_t>(text.size());
    UChar32 codePoint = 0;
    U8_NEXT(bytes, index, length, codePoint);
    offset = static_cast<std::size_t>(index);
    // U8_NEXT reports an ill-formed sequence as a negative value but still advances the index, so
    // loops over bad text end.
    return codePoint < 0 ? kReplacement : static_cast<char32_t>(codePoint);
}

std::string Utf8::Sanitize(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    AppendSanitized(text, result);
    return result;
}

void Utf8::AppendSanitized(std::string_view text, std::string& out)
{
    if (IsValid(text)) {
        out.append(text);
        return;
    }
    // Everything before `copied` is already in `out`. For the bytes 'a', 0xFF, 'b', the bad byte
    // at 1 flushes "a", adds U+FFFD and sets `copied` to 2; the append after the loop adds "b".
    std::size_t copied = 0;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t start = offset;
        if (StepIsIllFormed(text, offset)) {
            out.append(text.substr(copied, start - copied));
            out.append("\xEF\xBF\xBD");
            copied = offset;
        }
    }
    out.append(text.substr(copied));
}

bool Utf8::IsValid(std::string_view text)
{
    // Texts are mostly ASCII runs, skipped eight bytes at a time, and CJK triples.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    while (p < end) {
        if (end - p >= 8) {
            uint64_t word = 0;
            std::memcpy(&word, p, sizeof word);
            // Keeps each byte's top bit, set only in non-ASCII bytes. If byte 3 is the first such
            // byte, a little-endian word has 31 trailing zeros, and 31 / 8 moves p by 3.
            const uint64_t high = word & 0x8080808080808080ULL;
            if (high == 0) {
                p += 8;
                continue;
            }
            // Straight to the first non-ASCII byte.
            p += (std::endian::native == std::endian::little ? std::countr_zero(high)
                                                             : std::countl_zero(high)) /
                 8;
        }
        if (*p < 0x80u) {
            ++p;
            continue;
        }
        const unsigned char* const stop = SkipMultiByte(p, end);
        // The skip ends at `end`, an ASCII byte or an ill-formed sequence, so a non-ASCII byte
        // here can only be the last.
        if (stop < end && *stop >= 0x80u) {
            return false;
        }
        p = stop;
    }
    return true;
}

std::string Utf8::Encode(char32_t codePoint)
{
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        codePoint = kReplacement;
    }
    uint8_t buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    // This macro does not check its input; the replacement above keeps surrogates and too large
    // values away from it.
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
    // The first byte is passed without a test, so each call advances by at least one byte.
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

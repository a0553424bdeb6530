#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// UTF-8 helpers for widgets: decoding that never fails (an ill-formed sequence reads as
// U+FFFD and is stepped over as one unit), repair of ill-formed text and the character
// boundaries a caret moves between.
class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    // Decodes the code point at `offset` and moves `offset` past it; U+FFFD for an ill-formed
    // sequence. `offset` must be below text.size().
    static char32_t Next(std::string_view text, std::size_t& offset);
    // `text` with every ill-formed sequence replaced by U+FFFD.
    static std::string Sanitize(std::string_view text);
    // Appends `text` to `out` with every ill-formed sequence replaced by U+FFFD; well-formed
    // stretches are copied whole.
    static void AppendSanitized(std::string_view text, std::string& out);
    // Whether `text` is well-formed UTF-8 throughout.
    static bool IsValid(std::string_view text);
    // Steps over the well-formed multi-byte sequences that follow one another from `p`;
    // returns where they stop: at an ASCII byte, an ill-formed sequence or `end`. The common
    // three-byte sequences (CJK: a lead 0xE1..0xEC or 0xEE..0xEF) go by one short test each.
    static const unsigned char* SkipMultiByte(const unsigned char* p, const unsigned char* end)
    {
        while (p < end && *p >= 0x80u) {
            const unsigned char lead = *p;
            if (end - p >= 3 && (lead & 0xF0u) == 0xE0u && lead != 0xE0u && lead != 0xEDu &&
                (p[1] & 0xC0u) == 0x80u && (p[2] & 0xC0u) == 0x80u) {
                p += 3;
                continue;
            }
            const int length = ValidSequenceLength(p, end - p);
            if (length == 0) {
                return p;
            }
            p += length;
        }
        return p;
    }
    // The length of the well-formed multi-byte sequence at `p` (2 to 4), `left` bytes being
    // readable there, or 0 when it is ill-formed: the Unicode standard's sequences, no
    // overlong forms, no surrogates, nothing past U+10FFFF. `*p` must be 0x80 or more.
    static int ValidSequenceLength(const unsigned char* p, std::ptrdiff_t left)
    {
        const auto trail = [](unsigned char c) { return (c & 0xC0u) == 0x80u; };
        const unsigned char lead = *p;
        if (lead < 0xC2u) {
            return 0;
        }
        if (lead < 0xE0u) {
            return left >= 2 && trail(p[1]) ? 2 : 0;
        }
        if (lead < 0xF0u) {
            const bool ok = left >= 3 && trail(p[1]) && trail(p[2]) && (lead != 0xE0u || p[1] >= 0xA0u) &&
                            (lead != 0xEDu || p[1] < 0xA0u);
            return ok ? 3 : 0;
        }
        if (lead < 0xF5u) {
            const bool ok = left >= 4 && trail(p[1]) && trail(p[2]) && trail(p[3]) &&
                            (lead != 0xF0u || p[1] >= 0x90u) && (lead != 0xF4u || p[1] < 0x90u);
            return ok ? 4 : 0;
        }
        return 0;
    }
    // The UTF-8 encoding of one code point (U+FFFD for surrogates and values past U+10FFFF).
    static std::string Encode(char32_t codePoint);
    // The number of code points of well-formed `text`.
    static std::size_t Length(std::string_view text);

    // In well-formed `text`: the boundary after the character that starts at `offset`
    // (text.size() at the end).
    static std::size_t NextBoundary(std::string_view text, std::size_t offset);
    // In well-formed `text`: the start of the character that ends at `offset` (0 at the start).
    static std::size_t PreviousBoundary(std::string_view text, std::size_t offset);
    // The byte offset of the `count`-th character boundary of well-formed `text` (its size
    // when it has fewer characters).
    static std::size_t OffsetOfCharacter(std::string_view text, std::size_t count);
};

}  // namespace engine

#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    // returns where they stop: at an ASCII byte, an ill-formed sequence or `end`. Runs of the
    // common three-byte sequences (CJK: a lead 0xE1..0xEC or 0xEE..0xEF) go eight at a time,
    // the rest one by one.
    static const unsigned char* SkipMultiByte(const unsigned char* p, const unsigned char* end)
    {
        while (p < end && *p >= 0x80u) {
            if (end - p >= kTripleBlock && AreCommonTriples(p)) {
                p += kTripleBlock;
                continue;
            }
            // One by one up to the next block, so that a run's end is not tested as a block
            // at every character.
            for (int i = 0; i < kTripleBlock / 3 && p < end && *p >= 0x80u; ++i) {
                const int length = ValidSequenceLength(p, end - p);
                if (length == 0) {
                    return p;
                }
                p += length;
            }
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

private:
    // -- eight common three-byte sequences read as three 64-bit words
    static constexpr int kTripleBlock = 24;
    // Whether the 24 bytes at `p` are eight three-byte sequences with leads 0xE1..0xEC or
    // 0xEE..0xEF (each well-formed whatever its trail bytes, as long as they are trail bytes).
    static bool AreCommonTriples(const unsigned char* p)
    {
        if constexpr (std::endian::native != std::endian::little) {
            return false;  // the masks below name bytes in little-endian order
        }
        // The lead bytes of each word: offsets 0, 3, 6 | 9, 12, 15 | 18, 21.
        return (TripleFaults<0x00FF0000FF0000FFULL>(p) | TripleFaults<0xFF0000FF0000FF00ULL>(p + 8) |
                TripleFaults<0x0000FF0000FF0000ULL>(p + 16)) == 0;
    }
    // Non-zero when the eight bytes at `p`, whose lead bytes are the 0xFF bytes of `kLeads`, are
    // not leads 0xE1..0xEC or 0xEE..0xEF and trails 0x80..0xBF.
    template <uint64_t kLeads>
    static uint64_t TripleFaults(const unsigned char* p)
    {
        constexpr uint64_t kOnes = 0x0101010101010101ULL;
        constexpr uint64_t kHighBits = 0x8080808080808080ULL;
        constexpr uint64_t kTrails = ~kLeads;
        constexpr uint64_t kShapeMask = (0xF0 * kOnes & kLeads) | (0xC0 * kOnes & kTrails);
        constexpr uint64_t kShape = (0xE0 * kOnes & kLeads) | (0x80 * kOnes & kTrails);
        const auto hasZeroByte = [](uint64_t word) { return (word - kOnes) & ~word & kHighBits; };
        uint64_t word = 0;
        std::memcpy(&word, p, sizeof word);
        // A lead's low nibble neither 0 (0xE0: overlong forms) nor 0xD (0xED: surrogates);
        // trail bytes read as 1 here, which is neither.
        const uint64_t nibbles = (word & 0x0F * kOnes & kLeads) | (kOnes & kTrails);
        return ((word & kShapeMask) ^ kShape) | hasZeroByte(nibbles) | hasZeroByte(nibbles ^ (0x0D * kOnes));
    }
};

}  // namespace engine

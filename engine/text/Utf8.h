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

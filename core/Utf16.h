#pragma once

#include <string>
#include <string_view>

namespace kiln::CoreModule {

// The one converter between the program's UTF-8 texts and 16-bit code units (UTF-16), built
// on ICU. Invalid UTF-8 sequences and unpaired surrogates become U+FFFD; nothing else is
// changed (a byte-order mark is kept, nothing is normalised).
class Utf16 {
public:
    // The UTF-16 code units of a UTF-8 text.
    static std::u16string FromUtf8(std::string_view text);
    // The UTF-8 text of UTF-16 code units.
    static std::string ToUtf8(std::u16string_view text);
    // A UTF-8 text with every invalid sequence replaced by U+FFFD (a well-formed text is
    // returned as it is, without conversion).
    static std::string Sanitize(std::string_view bytes);
    // Whether `bytes` is well-formed UTF-8: no ill-formed, overlong or surrogate sequence.
    static bool IsWellFormedUtf8(std::string_view bytes);
    // Whether a UTF-8 text is empty or only white space: every Unicode space counts (U+3000,
    // U+00A0, tabs and line ends among them).
    static bool IsBlank(std::string_view text);
};

}  // namespace kiln::CoreModule

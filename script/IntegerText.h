#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reads integer texts as the data writes them: optional white space around the number (tab,
// line feed, vertical tab, form feed, carriage return, space), an optional leading "+" or "-",
// decimal digits, and a value within the signed 32-bit range. Anything else (the empty text,
// fractions, thousands separators, out-of-range numbers) is no integer text.
class IntegerText {
public:
    // The number of `text`, or absent when it is no integer text.
    static std::optional<int32_t> Parse(std::string_view text);
    // Appends `value` in decimal, with a leading "-" when negative.
    static void AppendDecimal(std::string& out, int64_t value);
};

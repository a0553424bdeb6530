/*
 * Parse trims the text, takes at most one sign and gathers the digits with a range check at each
 * step; AppendDecimal writes a number back out.
 */
#include "script/IntegerText.h"

#include <charconv>
#include <cstdint>

namespace {

bool IsNumberSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::optional<int32_t> IntegerText::Parse(std::string_view text)
{
    while (!text.empty() && IsNumberSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsNumberSpace(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Blank texts and a lone sign both end here.
    if (text.empty()) {
        return std::nullopt;
    }
    // The magnitude is gathered wider than 32 bits so that "-2147483648" fits before the sign.
    constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;
    int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (c - '0');
        // Checking after each digit keeps the magnitude below 21474836490, so even a very long run
        // of digits cannot overflow 64 bits.
        if (magnitude > kLimit) {
            return std::nullopt;
        }
    }
    const int64_t value = negative ? -magnitude : magnitude;
    // Only an unsigned or "+" 2147483648 is caught here; with "-" it is the smallest 32-bit value.
    if (value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

void IntegerText::AppendDecimal(std::string& out, int64_t value)
{
    // A 64-bit value takes at most 20 characters with its sign, so to_chars has room.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof(digits), value);
    out.append(digits, written.ptr);
}

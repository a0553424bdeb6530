/*
 * Fills "{n}" items in a text in one left-to-right pass. The Format template turns each argument
 * into text, using IntegerText and FloatText for numbers, and FormatTexts then copies literal
 * characters and replaces items. The result is built locally, so a malformed item throws and no
 * partial text reaches the caller.
 */
#include "core/CompositeFormat.h"

#include <stdexcept>

namespace kiln::CoreModule {

namespace {

// Number of code points in a UTF-8 text (continuation bytes are not counted).
size_t CodePointCount(std::string_view text)
{
    size_t count = 0;
    for (unsigned char c : text) {
        // Continuation bytes have the bit pattern 10xxxxxx. For "é" (C3 A9), C3 is counted and A9
        // is not, giving a width of 1.
        if ((c & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

[[noreturn]] void Malformed(std::string_view format)
{
    throw std::invalid_argument("Input string was not in a correct format: \"" + std::string(format) + "\"");
}

// Parses a non-negative decimal number at text[pos...], advancing pos. Returns false if none.
bool ParseNumber(std::string_view text, size_t& pos, long long& out)
{
    const size_t start = pos;
    out = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        out = out * 10 + (text[pos] - '0');
        // 1000000 is accepted and 1000001 refused. Checking after each digit stops a long run of
        // digits before it can overflow; callers treat the refusal as a malformed text.
        if (out > 1000000) {
            return false;
        }
        ++pos;
    }
    // An unmoved position means no digit was found, which is how "{}" and "{0,}" are rejected.
    return pos > start;
}

// Moves pos past the spaces at text[pos...].
void SkipSpaces(std::string_view text, size_t& pos)
{
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
}

}  // namespace

std::string CompositeFormat::FormatTexts(std::string_view format, std::span<const std::string> args)
{
    std::string result;
    result.reserve(format.size() + 16);
    size_t pos = 0;
    while (pos < format.size()) {
        const char c = format[pos];
        // A closing brace seen here belongs to no item, so it must be doubled; a single one is
        // malformed.
        if (c == '}') {
            if (pos + 1 < format.size() && format[pos + 1] == '}') {
                result += '}';
                pos += 2;
                continue;
            }
            Malformed(format);
        }
        if (c != '{') {
            result += c;
            ++pos;
            continue;
        }
        // The doubled brace has to be tested before item parsing, which would otherwise reject the
        // second "{" as a missing index.
        if (pos + 1 < format.size() && format[pos + 1] == '{') {
            result += '{';
            pos += 2;
            continue;
        }
        // An item: {index[,alignment][:format]}
        ++pos;
        SkipSpaces(format, pos);
        long long index = 0;
        if (!ParseNumber(format, pos, index)) {
            Malformed(format);
        }
        SkipSpaces(format, pos);
        long long alignment = 0;
        bool leftAlign = false;
        if (pos < format.size() && format[pos] == ',') {
            ++pos;
            SkipSpaces(format, pos);
            if (pos < format.size() && format[pos] == '-') {
                leftAlign = true;
                ++pos;
            }
            if (!ParseNumber(format, pos, alignment)) {
                Malformed(format);
            }
            SkipSpaces(format, pos);
        }
        if (pos < format.size() && format[pos] == ':') {
            // The scan begins on the colon and stops at the first "}", so a format part cannot
            // contain an escaped closing brace, and an opening one is malformed.
            while (pos < format.size() && format[pos] != '}') {
                if (format[pos] == '{') {
                    Malformed(format);
                }
                ++pos;
            }
        }
        // Catches both a text that ends inside an item, such as "{0", and stray characters before
        // the brace, as in "{0x}".
        if (pos >= format.size() || format[pos] != '}') {
            Malformed(format);
        }
        ++pos;
        if (index >= static_cast<long long>(args.size())) {
            throw std::invalid_argument(
                "Index (zero based) must be less than the size of the argument list: \"" +
                std::string(format) + "\"");
        }
        const std::string& text = args[static_cast<size_t>(index)];
        const size_t width = CodePointCount(text);
        // For "ab", both "{0,5}" and "{0,-5}" give 5 - 2 = 3 spaces. Comparing before subtracting
        // keeps the unsigned result from wrapping when the text is wider than the alignment; such
        // text is never cut.
        const size_t padding =
            static_cast<size_t>(alignment) > width ? static_cast<size_t>(alignment) - width : 0;
        if (!leftAlign) {
            result.append(padding, ' ');
        }
        // The argument is appended without being scanned, so braces inside it stay literal.
        result += text;
        if (leftAlign) {
            result.append(padding, ' ');
        }
    }
    return result;
}

std::string CompositeFormat::IntegerText(long long value)
{
    return std::to_string(value);
}

std::string CompositeFormat::FloatText(double value)
{
    // Without a precision, to_chars writes the shortest digits that read back as the same value,
    // independent of locale.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    if (error != std::errc()) {
        return "NaN";
    }
    return std::string(buffer, end);
}

}  // namespace kiln::CoreModule

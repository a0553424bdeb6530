#include "core/Utf16.h"

#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <limits>
#include <stdexcept>

namespace kiln::CoreModule {

namespace {

// ICU counts in 32-bit signed lengths.
int32_t IcuLength(size_t size)
{
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::length_error("text too long for UTF-16 conversion");
    }
    return static_cast<int32_t>(size);
}

}  // namespace

std::u16string Utf16::FromUtf8(std::string_view text)
{
    const icu::UnicodeString units =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), IcuLength(text.size())));
    return std::u16string(units.getBuffer(), static_cast<size_t>(units.length()));
}

std::string Utf16::ToUtf8(std::u16string_view text)
{
    // A read-only alias: no copy of the code units.
    const icu::UnicodeString units(false, text.data(), IcuLength(text.size()));
    std::string result;
    units.toUTF8String(result);
    return result;
}

std::string Utf16::Sanitize(std::string_view bytes)
{
    // Well-formed UTF-8 comes back from the round trip unchanged: only the rest is converted.
    if (IsWellFormedUtf8(bytes)) {
        return std::string(bytes);
    }
    return ToUtf8(FromUtf8(bytes));
}

bool Utf16::IsWellFormedUtf8(std::string_view bytes)
{
    const int32_t length = IcuLength(bytes.size());
    const auto* units = reinterpret_cast<const uint8_t*>(bytes.data());
    int32_t i = 0;
    while (i < length) {
        if (units[i] < 0x80) {
            ++i;
            continue;
        }
        // ICU's own reading of a sequence: overlong forms, surrogates and values past
        // U+10FFFF are ill-formed, as in the conversion.
        UChar32 c = 0;
        U8_NEXT(units, i, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

bool Utf16::IsBlank(std::string_view text)
{
    const int32_t length = IcuLength(text.size());
    const auto* units = reinterpret_cast<const uint8_t*>(text.data());
    int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(units, i, length, c);
        if (c < 0 || u_isUWhiteSpace(c) == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace kiln::CoreModule

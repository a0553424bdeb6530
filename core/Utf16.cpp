#include "core/Utf16.h"

#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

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
    const icu::UnicodeString units = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), IcuLength(text.size())));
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
    return ToUtf8(FromUtf8(bytes));
}

}  // namespace kiln::CoreModule

/*
 * Both overloads pass their bytes through Utf16::Sanitize; the ranged one first checks its bounds,
 * and the optional one passes absence through.
 */
#include "core/CodingHelper.h"

#include <stdexcept>
#include <string_view>

#include "core/Utf16.h"

namespace kiln::CoreModule {

std::string CodingHelper::DecodeUTF8(std::span<const std::uint8_t> bytes, std::int32_t index,
                                     std::int32_t count)
{
    // The sum is taken in 64 bits, since an index of 2147483647 with a count of 1 would overflow
    // 32 bits and defeat the check.
    if (index < 0 || count < 0 ||
        static_cast<std::int64_t>(index) + count > static_cast<std::int64_t>(bytes.size())) {
        throw std::out_of_range("DecodeUTF8: the byte range lies outside the array");
    }
    const auto* start = reinterpret_cast<const char*>(bytes.data()) + index;
    return Utf16::Sanitize(std::string_view(start, static_cast<size_t>(count)));
}

std::optional<std::string> CodingHelper::DecodeUTF8(const std::optional<std::string>& bytes)
{
    if (!bytes) {
        return std::nullopt;
    }
    return Utf16::Sanitize(*bytes);
}

}  // namespace kiln::CoreModule

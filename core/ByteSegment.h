#pragma once

#include <cstdint>
#include <span>

namespace kiln::CoreModule {

// A view of part of a byte array: the whole array, and the offset and count of the part.
// The array is borrowed, never copied; an absent array is an empty span with no data.
struct ByteSegment {
    std::span<const std::uint8_t> array;
    std::int32_t offset = 0;
    std::int32_t count = 0;

    // True when the view refers to an array.
    bool HasArray() const { return array.data() != nullptr; }
    // The bytes of the part.
    std::span<const std::uint8_t> Bytes() const
    {
        return array.subspan(static_cast<size_t>(offset), static_cast<size_t>(count));
    }
};

}  // namespace kiln::CoreModule

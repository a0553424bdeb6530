#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/IReadableBuffer.h"

namespace kiln::CoreModule {

// Reading operations built on any IReadableBuffer.
class BufferExtension {
public:
    // The next 2 bytes as an unsigned 16-bit value (0 to 65535).
    static std::uint16_t ReadUnsignedShort(IReadableBuffer& br);

    // A text stored as a 2-byte little-endian length followed by that many bytes of UTF-8.
    // A length of 0 gives an absent text (not the empty text). When fewer bytes remain than
    // the length announces, fails with std::out_of_range and leaves the position where it was.
    static std::optional<std::string> ReadUTF8(IReadableBuffer& br);
};

}  // namespace kiln::CoreModule

#pragma once

#include <cstdint>

#include "core/ByteSegment.h"

namespace kiln::CoreModule {

// The reading contract of a byte cursor, on which BufferExtension builds its operations.
class IReadableBuffer {
public:
    virtual ~IReadableBuffer() = default;

    // Reads 2 bytes, little-endian, as a signed 16-bit value.
    virtual std::int16_t ReadInt16() = 0;
    // A view of the unread bytes.
    virtual ByteSegment GetReadableBuff() const = 0;
    // Moves the read position by `n` (which may be negative).
    virtual void Skip(std::int32_t n) = 0;
};

}  // namespace kiln::CoreModule

#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kiln::CoreModule {

// A growable in-memory byte stream with a position and a length. Writing past the end
// extends it (a gap between the length and the position is filled with zeros); the storage
// only grows, so a stream that is emptied with SetLength(0) keeps its capacity for reuse.
// The storage can be read directly (GetBuffer) or copied out (ToArray).
class MemoryStream {
public:
    // An empty stream with `capacity` bytes of storage.
    explicit MemoryStream(std::int64_t capacity = 0);

    // ---- Size and position.
    // The number of bytes in the stream.
    std::int64_t Length() const { return mLength; }
    // Truncates or extends (with zeros) the stream to `length` bytes; the position is kept.
    void SetLength(std::int64_t length);
    // The position of the next read or write; may lie past the end.
    std::int64_t Position() const { return mPosition; }
    // Moves the position; fails with std::out_of_range when `position` is negative.
    void SetPosition(std::int64_t position);
    // The size of the storage.
    std::int64_t Capacity() const { return static_cast<std::int64_t>(mStorage.size()); }

    // ---- Reading and writing at the position.
    // Writes `bytes` at the position and moves past them.
    void Write(std::span<const std::uint8_t> bytes);
    // Writes one byte at the position and moves past it.
    void WriteByte(std::uint8_t value);
    // Copies up to `buffer.size()` bytes from the position into `buffer`, moves past them and
    // returns how many were copied (0 at the end).
    std::int64_t Read(std::span<std::uint8_t> buffer);

    // ---- The bytes.
    // The whole storage, of which the first Length() bytes are the stream's content.
    std::span<const std::uint8_t> GetBuffer() const { return mStorage; }
    // The content, Length() bytes.
    std::span<const std::uint8_t> Content() const;
    // A copy of the content.
    std::vector<std::uint8_t> ToArray() const;

private:
    // Grows the storage to hold at least `size` bytes.
    void EnsureCapacity(std::int64_t size);

    // ---- State.
    std::vector<std::uint8_t> mStorage;  // size() is the capacity; bytes past mLength are zero
    std::int64_t mLength = 0;
    std::int64_t mPosition = 0;
};

}  // namespace kiln::CoreModule

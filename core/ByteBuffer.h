#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "core/ByteSegment.h"
#include "core/IReadableBuffer.h"
#include "core/ObjectPool.h"

namespace kiln::CoreModule {

// A cursor over a byte array that reads little-endian integers and raw bytes. A read view
// borrows the caller's array (the caller keeps it alive while the view is used); a writable
// buffer owns growable storage and appends at its end. Every read checks the remaining
// length first, so a failed read leaves the position where it was. Buffers taken from
// Pool() go back to it when disposed. Not thread-safe: one user at a time.
class ByteBuffer : public IReadableBuffer, public std::enable_shared_from_this<ByteBuffer> {
public:
    using DisposeHandler = std::function<void(ByteBuffer& buffer)>;

    static constexpr std::int32_t kDefaultCapacity = 1024;
    static constexpr std::int32_t kPoolCapacity = 16;

    // ---- Construction.
    // A writable buffer with `initCapacity` zeroed bytes of storage and nothing to read.
    explicit ByteBuffer(std::int32_t initCapacity);
    // A writable buffer of 1024 bytes whose Dispose calls `cb`.
    explicit ByteBuffer(DisposeHandler cb);
    // A read view over `count` bytes of `readData` from `offset` (not copied). Fails with
    // std::invalid_argument when the range lies outside `readData`.
    ByteBuffer(std::span<const std::uint8_t> readData, std::int32_t offset, std::int32_t count);

    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    // Reusable writable buffers (capacity 16); a buffer taken here returns when disposed.
    static ObjectPool<ByteBuffer>& Pool();

    // ---- Cursor.
    // The read position, an index into the array.
    std::int32_t Position() const { return m_pos; }
    // The number of unread bytes.
    std::int32_t Available() const { return m_len - m_pos; }
    // True for a buffer with its own growable storage, false for a read view.
    bool Writable() const { return writable; }

    // ---- Reading. Each fails with std::out_of_range when too few bytes remain.
    // Reads 2 bytes, little-endian, as a signed 16-bit value.
    std::int16_t ReadInt16() override;
    // Reads 4 bytes, little-endian, as a signed 32-bit value.
    std::int32_t ReadInt32();
    // Copies `count` bytes into `buffer` from `offset` and moves past them. Fails with
    // std::invalid_argument when `offset` or `count` is negative or `buffer` is too short.
    void Read(std::span<std::uint8_t> buffer, std::int32_t offset, std::int32_t count);
    // Moves the read position by `n`; fails with std::out_of_range (position unchanged) when
    // the result would lie outside 0..end of the readable bytes.
    void Skip(std::int32_t n) override;
    // A view of the unread bytes; an empty view when there is no array.
    ByteSegment GetReadableBuff() const override;

    // ---- Writing (writable buffers only; a read view fails with std::logic_error).
    // Appends `bytes` after the readable bytes.
    void Write(std::span<const std::uint8_t> bytes);
    // Appends a 16-bit value, little-endian.
    void WriteInt16(std::int16_t value);
    // Appends a 32-bit value, little-endian.
    void WriteInt32(std::int32_t value);

    // ---- Lifetime.
    // Forgets the content (end and position back to 0); the storage stays allocated.
    void Clear();
    // Calls the dispose handler with this buffer, when one is set.
    void Dispose();

private:
    // The bytes the cursor runs over.
    std::span<const std::uint8_t> Data() const;
    // Copies `count` bytes from the position to `target` and moves past them.
    void CopyOut(std::uint8_t* target, std::int32_t count);
    // Little-endian assembly of the first `size` bytes of r_buffer.
    std::uint32_t AssembleRead(std::int32_t size) const;

    // ---- Disposal.
    DisposeHandler disposeHandler;

    // ---- Bytes: a writable buffer owns `data`, a read view borrows `readView`.
    std::vector<std::uint8_t> data;
    std::span<const std::uint8_t> readView;
    std::int32_t m_len = 0;  // end of the readable bytes (exclusive)
    std::int32_t m_pos = 0;  // read position
    bool writable = true;

    // ---- Scratch space for multi-byte values, so integers allocate nothing.
    std::array<std::uint8_t, 8> r_buffer{};
    std::array<std::uint8_t, 8> _buffer{};
};

}  // namespace kiln::CoreModule

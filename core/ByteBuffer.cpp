/*
 * Implements a byte cursor in which m_pos marks the next unread byte and m_len the end of the
 * readable ones. Reads check the remaining length, copy through CopyOut and advance m_pos, while
 * writes append at m_len and leave m_pos alone. Integers pass through small scratch arrays in
 * little-endian order. Both the borrowed and the owned form share the reading code, because Data
 * picks the array.
 */
#include "core/ByteBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace kiln::CoreModule {

namespace {

// Checks that `count` bytes from `offset` lie inside an array of `size` bytes.
bool RangeInside(std::int64_t offset, std::int64_t count, std::int64_t size)
{
    // The 64-bit parameters keep the sum of two 32-bit values from overflowing. An empty range at
    // the very end passes: offset 4, count 0, size 4.
    return offset >= 0 && count >= 0 && offset + count <= size;
}

}  // namespace

// ---- Construction

ByteBuffer::ByteBuffer(std::int32_t initCapacity)
{
    if (initCapacity < 0) {
        throw std::invalid_argument("ByteBuffer: negative capacity");
    }
    // Only storage grows here; m_len stays 0, so the zeroed bytes are not readable.
    data.resize(static_cast<size_t>(initCapacity));
}

ByteBuffer::ByteBuffer(DisposeHandler cb) : ByteBuffer(kDefaultCapacity)
{
    disposeHandler = std::move(cb);
}

ByteBuffer::ByteBuffer(std::span<const std::uint8_t> readData, std::int32_t offset, std::int32_t count)
    : readView(readData), writable(false)
{
    if (!RangeInside(offset, count, static_cast<std::int64_t>(readData.size()))) {
        throw std::invalid_argument("ByteBuffer: the view lies outside the array");
    }
    // Positions index the whole array, not the view: offset 4 and count 10 give m_pos 4, m_len 14
    // and 10 available bytes.
    m_pos = offset;
    m_len = offset + count;
}

ObjectPool<ByteBuffer>& ByteBuffer::Pool()
{
    static ObjectPool<ByteBuffer> pool(
        [] {
            return std::make_shared<ByteBuffer>(DisposeHandler([](ByteBuffer& buffer) {
                // The handler looks up the owner at dispose time instead of capturing it, since a
                // captured shared_ptr would keep the buffer alive forever. Without a shared owner
                // the lock is null and nothing is returned to the pool.
                if (auto owner = buffer.weak_from_this().lock()) {
                    Pool().Put(std::move(owner));
                }
            }));
        },
        nullptr, [](ByteBuffer& buffer) { buffer.Clear(); }, kPoolCapacity);
    return pool;
}

// ---- Reading

std::int16_t ByteBuffer::ReadInt16()
{
    Read(r_buffer, 0, 2);
    return static_cast<std::int16_t>(AssembleRead(2));
}

std::int32_t ByteBuffer::ReadInt32()
{
    Read(r_buffer, 0, 4);
    return static_cast<std::int32_t>(AssembleRead(4));
}

void ByteBuffer::Read(std::span<std::uint8_t> buffer, std::int32_t offset, std::int32_t count)
{
    if (!RangeInside(offset, count, static_cast<std::int64_t>(buffer.size()))) {
        throw std::invalid_argument("ByteBuffer::Read: the target range lies outside the buffer");
    }
    // Checked before any copying, so a failure changes neither the target nor the position.
    if (Available() < count) {
        throw std::out_of_range("ByteBuffer::Read: not enough data");
    }
    CopyOut(buffer.data() + offset, count);
}

void ByteBuffer::Skip(std::int32_t n)
{
    const std::int64_t target = static_cast<std::int64_t>(m_pos) + n;
    // A negative n steps back, as BufferExtension::ReadUTF8 does to restore its length prefix.
    // Landing exactly on m_len is allowed and leaves nothing to read.
    if (target < 0 || target > m_len) {
        throw std::out_of_range("ByteBuffer::Skip: the position would leave the readable bytes");
    }
    m_pos = static_cast<std::int32_t>(target);
}

ByteSegment ByteBuffer::GetReadableBuff() const
{
    const std::span<const std::uint8_t> bytes = Data();
    if (bytes.data() == nullptr) {
        return ByteSegment{};
    }
    return ByteSegment{bytes, m_pos, m_len - m_pos};
}

// ---- Writing

void ByteBuffer::Write(std::span<const std::uint8_t> bytes)
{
    if (!writable) {
        throw std::logic_error("ByteBuffer::Write: a read view cannot be written");
    }
    const std::int64_t end = static_cast<std::int64_t>(m_len) + static_cast<std::int64_t>(bytes.size());
    if (end > std::numeric_limits<std::int32_t>::max()) {
        throw std::length_error("ByteBuffer::Write: the buffer would pass 2 GiB");
    }
    if (static_cast<size_t>(end) > data.size()) {
        // At least doubling keeps repeated small appends cheap: with 1024 bytes of storage and
        // 1000 used, adding 100 gives 2048. Growth may move the storage, so pointers into it must
        // not be kept across a Write.
        data.resize(std::max(static_cast<size_t>(end), data.size() * 2));
    }
    // An empty span may hold a null pointer, which memcpy must not receive even for zero bytes.
    if (!bytes.empty()) {
        std::memcpy(data.data() + m_len, bytes.data(), bytes.size());
    }
    m_len = static_cast<std::int32_t>(end);
}

void ByteBuffer::WriteInt16(std::int16_t value)
{
    // Unsigned bits make the shift well defined for negatives: -2 becomes 0xFFFE, stored as FE FF.
    const auto bits = static_cast<std::uint16_t>(value);
    _buffer[0] = static_cast<std::uint8_t>(bits & 0xFF);
    _buffer[1] = static_cast<std::uint8_t>(bits >> 8);
    Write(std::span<const std::uint8_t>(_buffer.data(), 2));
}

void ByteBuffer::WriteInt32(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) {
        _buffer[i] = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF);
    }
    Write(std::span<const std::uint8_t>(_buffer.data(), 4));
}

// ---- Lifetime

void ByteBuffer::Clear()
{
    m_len = 0;
    m_pos = 0;
}

void ByteBuffer::Dispose()
{
    if (disposeHandler) {
        disposeHandler(*this);
    }
}

// ---- Helpers

std::span<const std::uint8_t> ByteBuffer::Data() const
{
    // The span is built anew on each call because a Write may have moved the vector's storage.
    if (writable) {
        return std::span<const std::uint8_t>(data);
    }
    return readView;
}

void ByteBuffer::CopyOut(std::uint8_t* target, std::int32_t count)
{
    // Relies on the caller having checked that count bytes remain.
    const std::uint8_t* source = Data().data() + m_pos;
    if (count > 8) {
        std::memcpy(target, source, static_cast<size_t>(count));
    } else {
        for (std::int32_t i = 0; i < count; ++i) {
            target[i] = source[i];
        }
    }
    m_pos += count;
}

std::uint32_t ByteBuffer::AssembleRead(std::int32_t size) const
{
    std::uint32_t value = 0;
    // Starts at the highest index, the most significant byte: 34 12 gives 0x12, then 0x1234.
    for (std::int32_t i = size - 1; i >= 0; --i) {
        value = (value << 8) | r_buffer[static_cast<size_t>(i)];
    }
    return value;
}

}  // namespace kiln::CoreModule

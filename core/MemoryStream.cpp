/*
 * Keeps a byte stream in one vector whose size is the capacity, with separate length and position.
 * Write and SetLength grow the storage through EnsureCapacity before touching it, while moving the
 * position alone allocates nothing. Bytes past the length stay zero, which lets gaps and
 * extensions read as zeros without being filled at that moment.
 */
#include "core/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kiln::CoreModule {

MemoryStream::MemoryStream(std::int64_t capacity)
{
    if (capacity < 0) {
        throw std::invalid_argument("MemoryStream: negative capacity");
    }
    mStorage.resize(static_cast<size_t>(capacity));
}

void MemoryStream::SetLength(std::int64_t length)
{
    if (length < 0) {
        throw std::out_of_range("MemoryStream: negative length");
    }
    EnsureCapacity(length);
    if (length < mLength) {
        // Keep the bytes past the end zero, so a later extension reads zeros.
        std::fill(mStorage.begin() + length, mStorage.begin() + mLength, std::uint8_t{0});
    }
    mLength = length;
}

void MemoryStream::SetPosition(std::int64_t position)
{
    if (position < 0) {
        throw std::out_of_range("MemoryStream: negative position");
    }
    mPosition = position;
}

void MemoryStream::Write(std::span<const std::uint8_t> bytes)
{
    // An empty write returns before the length is updated, so it does not extend the stream even
    // when the position lies past the end.
    if (bytes.empty()) {
        return;
    }
    const std::int64_t end = mPosition + static_cast<std::int64_t>(bytes.size());
    // Growth may move the storage, so `bytes` must not view this stream's own buffer. With length
    // 3 and position 5, writing 2 bytes makes the length 7, and bytes 3 and 4 read as zeros.
    EnsureCapacity(end);
    std::memcpy(mStorage.data() + mPosition, bytes.data(), bytes.size());
    mPosition = end;
    // The maximum keeps an overwrite in the middle from shortening the stream.
    mLength = std::max(mLength, end);
}

void MemoryStream::WriteByte(std::uint8_t value)
{
    Write(std::span<const std::uint8_t>(&value, 1));
}

std::int64_t MemoryStream::Read(std::span<std::uint8_t> buffer)
{
    // SetPosition and SetLength can leave the position past the end; returning here keeps the
    // subtraction below positive.
    if (mPosition >= mLength || buffer.empty()) {
        return 0;
    }
    const std::int64_t count = std::min(mLength - mPosition, static_cast<std::int64_t>(buffer.size()));
    std::memcpy(buffer.data(), mStorage.data() + mPosition, static_cast<size_t>(count));
    mPosition += count;
    return count;
}

std::span<const std::uint8_t> MemoryStream::Content() const
{
    // The view borrows the storage, so a later write or extension that grows it invalidates the
    // view.
    return std::span<const std::uint8_t>(mStorage.data(), static_cast<size_t>(mLength));
}

std::vector<std::uint8_t> MemoryStream::ToArray() const
{
    const auto content = Content();
    return std::vector<std::uint8_t>(content.begin(), content.end());
}

// From 256 bytes of storage, a need of 300 grows it to 512, while a need of 2000 grows it to
// exactly 2000.
void MemoryStream::EnsureCapacity(std::int64_t size)
{
    const auto needed = static_cast<size_t>(size);
    if (needed <= mStorage.size()) {
        return;
    }
    // Doubling keeps a run of small writes linear; 256 bytes is the smallest useful step.
    mStorage.resize(std::max({needed, mStorage.size() * 2, size_t{256}}));
}

}  // namespace kiln::CoreModule

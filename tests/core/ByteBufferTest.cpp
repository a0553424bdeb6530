/*
 * Exercises ByteBuffer in its two forms, a read-only view over a caller's array and a writable
 * buffer with storage of its own. Reads and skips move a single position, counted from the start
 * of the array, and the tests check that a failed call leaves it where it was. Bad ranges given by
 * the caller raise invalid_argument, while running out of readable bytes raises out_of_range. The
 * last tests cover disposal and the shared pool, which outlives a test and so is cleared at both
 * ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/ByteBuffer.h"

using kiln::CoreModule::ByteBuffer;
using Bytes = std::vector<std::uint8_t>;

TEST(ByteBuffer, ReadsLittleEndianSignedIntegers)
{
    struct Case {
        Bytes bytes;
        std::int32_t expected;
        bool wide;  // ReadInt32 instead of ReadInt16
    };
    // The low byte comes first and the top bit is the sign: 00 80 is 0x8000, or -32768, and 01 00
    // 00 80 is 0x80000001, or -2147483648 + 1.
    const std::vector<Case> cases = {
        {{0xFE, 0xFF}, -2, false},
        {{0x34, 0x12}, 0x1234, false},
        {{0x00, 0x80}, -32768, false},
        {{0xFF, 0x7F}, 32767, false},
        {{0x01, 0x00, 0x00, 0x80}, -2147483647, true},
        {{0x78, 0x56, 0x34, 0x12}, 0x12345678, true},
        {{0xFF, 0xFF, 0xFF, 0xFF}, -1, true},
    };
    for (const Case& c : cases) {
        ByteBuffer buffer(c.bytes, 0, static_cast<std::int32_t>(c.bytes.size()));
        const std::int32_t value = c.wide ? buffer.ReadInt32() : buffer.ReadInt16();
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(buffer.Position(), static_cast<std::int32_t>(c.bytes.size()));
        EXPECT_EQ(buffer.Available(), 0);
    }
}

TEST(ByteBuffer, ReadViewStartsAtItsOffset)
{
    const Bytes bytes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The view covers indexes 4 to 9, and its position starts at 4, not 0. Reading bytes 4 and 5
    // gives 0x0504 and leaves offset 6 with four bytes to go.
    ByteBuffer buffer(bytes, 4, 6);
    EXPECT_EQ(buffer.Position(), 4);
    EXPECT_EQ(buffer.Available(), 6);
    EXPECT_FALSE(buffer.Writable());
    EXPECT_EQ(buffer.ReadInt16(), 0x0504);

    const auto view = buffer.GetReadableBuff();
    // The view points into the caller's vector, which must therefore outlive the buffer and not
    // reallocate meanwhile.
    EXPECT_EQ(view.array.data(), bytes.data()) << "a read view does not copy";
    EXPECT_EQ(view.offset, 6);
    EXPECT_EQ(view.count, 4);
}

TEST(ByteBuffer, ViewOutsideTheArrayIsAnArgumentError)
{
    const Bytes bytes(10);
    struct Case {
        std::int32_t offset, count;
    };
    // 4 + 7 = 11 runs past the ten bytes, and an offset of 11 is refused even with a count of
    // zero.
    for (const Case c : {Case{-1, 2}, Case{0, -1}, Case{4, 7}, Case{11, 0}}) {
        EXPECT_THROW(ByteBuffer(bytes, c.offset, c.count), std::invalid_argument)
            << c.offset << "," << c.count;
    }
}

// A read past the end fails and leaves the position where it was.
TEST(ByteBuffer, OutOfRangeReadsLeaveThePositionUnchanged)
{
    const Bytes bytes = {1, 2, 3};
    ByteBuffer buffer(bytes, 0, 3);
    buffer.Skip(2);
    EXPECT_THROW(buffer.ReadInt16(), std::out_of_range);
    EXPECT_EQ(buffer.Position(), 2);
    EXPECT_THROW(buffer.ReadInt32(), std::out_of_range);
    EXPECT_EQ(buffer.Position(), 2);
    Bytes target(4);
    // The target has room for two bytes but the source has just one left, so this is out_of_range
    // and not an argument error.
    EXPECT_THROW(buffer.Read(target, 0, 2), std::out_of_range);
    EXPECT_EQ(buffer.Position(), 2);
    EXPECT_EQ(buffer.Available(), 1);
}

TEST(ByteBuffer, ReadRejectsBadTargetRanges)
{
    const Bytes bytes(16, 7);
    ByteBuffer buffer(bytes, 0, 16);
    Bytes target(4);
    struct Case {
        std::int32_t offset, count;
    };
    // The source has plenty of bytes, so the target range alone can cause these failures: 2 + 3 =
    // 5 exceeds the four bytes, and offset 5 lies beyond them even for no bytes.
    for (const Case c : {Case{-1, 1}, Case{0, -1}, Case{2, 3}, Case{5, 0}}) {
        EXPECT_THROW(buffer.Read(target, c.offset, c.count), std::invalid_argument)
            << c.offset << "," << c.count;
        EXPECT_EQ(buffer.Position(), 0);
    }
    EXPECT_THROW(buffer.Read({}, 0, 1), std::invalid_argument) << "no target array";
}

TEST(ByteBuffer, ReadCopiesShortAndLongRuns)
{
    Bytes bytes(20);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    ByteBuffer buffer(bytes, 0, 20);
    Bytes target(20, 0xEE);
    // The two reads fill target indexes 1 to 3 and 4 to 15 from source bytes 0 to 14, so target[i]
    // holds i - 1. The 0xEE bytes at 0 and 16 show that neither read writes outside its range.
    buffer.Read(target, 1, 3);   // byte loop
    buffer.Read(target, 4, 12);  // block copy
    EXPECT_EQ(buffer.Position(), 15);
    EXPECT_EQ(target[0], 0xEE);
    for (size_t i = 1; i < 16; ++i) {
        EXPECT_EQ(target[i], i - 1) << i;
    }
    EXPECT_EQ(target[16], 0xEE);
}

TEST(ByteBuffer, SkipStaysInsideTheReadableBytes)
{
    const Bytes bytes(8);
    ByteBuffer buffer(bytes, 2, 4);  // readable bytes end at 6
    buffer.Skip(4);
    EXPECT_EQ(buffer.Position(), 6) << "skipping to exactly the end succeeds";
    EXPECT_THROW(buffer.Skip(1), std::out_of_range);
    EXPECT_EQ(buffer.Position(), 6);
    // Going back is limited by the start of the array, not by the view's offset of 2, so index 0
    // can be reached.
    buffer.Skip(-6);
    EXPECT_EQ(buffer.Position(), 0);
    EXPECT_THROW(buffer.Skip(-1), std::out_of_range);
    EXPECT_EQ(buffer.Position(), 0);
    EXPECT_THROW(buffer.Skip(INT32_MAX), std::out_of_range);
}

TEST(ByteBuffer, WritableBufferReadsBackWhatWasWritten)
{
    // The writes below need 2 + 4 + 3 = 9 bytes, so the buffer has to grow beyond its initial two.
    ByteBuffer buffer(2);
    EXPECT_TRUE(buffer.Writable());
    EXPECT_EQ(buffer.Available(), 0);
    buffer.WriteInt16(-2);
    buffer.WriteInt32(-2147483647);
    buffer.Write(Bytes{9, 8, 7});
    EXPECT_EQ(buffer.Available(), 9);
    // Writing does not move the read position, so the values come back in the order they were
    // written.
    EXPECT_EQ(buffer.ReadInt16(), -2);
    EXPECT_EQ(buffer.ReadInt32(), -2147483647);
    Bytes rest(3);
    buffer.Read(rest, 0, 3);
    EXPECT_EQ(rest, (Bytes{9, 8, 7}));

    buffer.Clear();
    EXPECT_EQ(buffer.Position(), 0);
    EXPECT_EQ(buffer.Available(), 0);

    const Bytes bytes(4);
    ByteBuffer view(bytes, 0, 4);
    EXPECT_THROW(view.WriteInt16(1), std::logic_error);
}

TEST(ByteBuffer, EmptyStorageGivesAnEmptyView)
{
    ByteBuffer buffer(0);
    // With no storage there is no array to point at, but offset and count are still usable zeros.
    const auto view = buffer.GetReadableBuff();
    EXPECT_FALSE(view.HasArray());
    EXPECT_EQ(view.offset, 0);
    EXPECT_EQ(view.count, 0);
}

TEST(ByteBuffer, DisposeCallsTheHandler)
{
    int disposed = 0;
    // The lambda refers to the buffer still being constructed, which works because the handler
    // runs later, on Dispose.
    ByteBuffer buffer([&](ByteBuffer& b) {
        EXPECT_EQ(&b, &buffer);
        ++disposed;
    });
    buffer.Dispose();
    EXPECT_EQ(disposed, 1);
    // A buffer without a handler can be disposed too, with no error.
    ByteBuffer plain(4);
    EXPECT_NO_THROW(plain.Dispose());
}

TEST(ByteBuffer, PooledBufferReturnsClearedWhenDisposed)
{
    // Emptying the pool first makes the count of 1 below exact, whatever ran earlier.
    ByteBuffer::Pool().Clear();
    auto buffer = ByteBuffer::Pool().Get();
    EXPECT_EQ(buffer->GetReadableBuff().array.size(), 1024u);
    // Four bytes written and two read leave both the position and the unread count at 2, so the
    // zeros checked after Dispose show a real reset.
    buffer->WriteInt32(5);
    buffer->ReadInt16();
    buffer->Dispose();
    EXPECT_EQ(ByteBuffer::Pool().Count(), 1);
    EXPECT_EQ(buffer->Available(), 0);
    EXPECT_EQ(buffer->Position(), 0);
    // The pool hands out the very object that was returned, not a new one.
    EXPECT_EQ(ByteBuffer::Pool().Get(), buffer);
    EXPECT_EQ(ByteBuffer::Pool().Capacity(), 16);
    ByteBuffer::Pool().Clear();
}

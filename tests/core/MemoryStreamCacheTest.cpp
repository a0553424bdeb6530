/*
 * Checks the byte stream and the shared cache that recycles such streams. A stream goes back
 * through Release and comes out of Get empty but with its storage kept. The cache is static, so
 * its tests call Clear at both ends to keep streams from leaking between them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "LoggerSlots.h"
#include "core/MemoryStream.h"
#include "core/MemoryStreamCache.h"

using kiln::CoreModule::MemoryStream;
using kiln::CoreModule::MemoryStreamCache;

namespace {

const std::vector<std::uint8_t> kBytes = {1, 2, 3, 4, 5};

}  // namespace

TEST(MemoryStreamCache, GetReturnsAnEmptyStreamEvenAfterReturnWithData)
{
    MemoryStreamCache::Clear();
    auto stream = MemoryStreamCache::Get();
    EXPECT_EQ(stream->Length(), 0);
    EXPECT_EQ(stream->Position(), 0);
    EXPECT_GE(stream->Capacity(), 256);

    // 200 writes of 5 bytes make 1000, well past the 256 the stream must offer at first.
    for (int i = 0; i < 200; ++i) {
        stream->Write(kBytes);
    }
    const std::int64_t grown = stream->Capacity();
    ASSERT_TRUE(MemoryStreamCache::Release(stream));
    EXPECT_EQ(stream->Length(), 0) << "reset as it is returned";

    // The caller still holds the pointer after Release, so resetting only on return would not be
    // enough: Get must hand out an empty stream too.
    stream->Write(kBytes);  // someone kept writing to the returned stream
    auto again = MemoryStreamCache::Get();
    EXPECT_EQ(again, stream);
    EXPECT_EQ(again->Length(), 0);
    EXPECT_EQ(again->Position(), 0);
    EXPECT_EQ(again->Capacity(), grown) << "the grown storage is kept for reuse";
    MemoryStreamCache::Clear();
}

TEST(MemoryStreamCache, KeepsAtMostFourStreams)
{
    LoggerSlots slots;
    slots.CaptureErrors();
    MemoryStreamCache::Clear();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(MemoryStreamCache::Release(std::make_shared<MemoryStream>()));
    }
    // The fifth stream is refused, and the refusal is reported once through the error handler.
    EXPECT_FALSE(MemoryStreamCache::Release(std::make_shared<MemoryStream>()));
    ASSERT_EQ(slots.errors.size(), 1u);
    EXPECT_EQ(slots.errors[0], "ObjectPool<kiln::CoreModule::MemoryStream> is full!! capacity = 4");
    MemoryStreamCache::Clear();
    EXPECT_EQ(MemoryStreamCache::Pool().Count(), 0);
}

TEST(MemoryStream, WritesReadsAndResizes)
{
    MemoryStream stream;
    stream.Write(kBytes);
    EXPECT_EQ(stream.Length(), 5);
    EXPECT_EQ(stream.Position(), 5);

    stream.SetPosition(1);
    std::vector<std::uint8_t> out(10, 0xEE);
    // Only the four bytes from position 1 on are left, though the target has room for ten; the
    // next read gives 0.
    EXPECT_EQ(stream.Read(out), 4);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 4),
              (std::vector<std::uint8_t>{2, 3, 4, 5}));
    EXPECT_EQ(stream.Read(out), 0);

    stream.SetLength(2);
    // A position beyond the length is allowed, and only the write extends the stream. Length 2 and
    // a byte at index 4 give length 5, and the cut-off 3 and 4 must not reappear at indexes 2 and
    // 3.
    stream.SetPosition(4);
    stream.WriteByte(9);  // past the end: the gap reads as zeros
    EXPECT_EQ(stream.ToArray(), (std::vector<std::uint8_t>{1, 2, 0, 0, 9}));
    EXPECT_EQ(stream.Content().size(), 5u);

    EXPECT_THROW(stream.SetPosition(-1), std::out_of_range);
    EXPECT_THROW(stream.SetLength(-1), std::out_of_range);
}

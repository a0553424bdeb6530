/*
 * Round-trips texts through the LZMA helper and feeds it data areas with unusual settings or
 * deliberate damage. An area consists of five property bytes, a four-byte little-endian
 * uncompressed size and the LZMA stream. Areas come from the helper's own framing or from
 * liblzma's encoder, and are decoded into a memory stream whose bytes are compared with the
 * original text. Damage inside an area must raise a runtime error, while a size argument that does
 * not fit the input is an argument error.
 */
#include <gtest/gtest.h>
#include <lzma.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/LZMAHelper.h"
#include "tests/config/PackageFixture.h"

using kiln::CoreModule::MemoryStream;
using packagefixture::AppendLE;
using packagefixture::Bytes;
using packagefixture::CompressedArea;

namespace {

// The returned size can be compared with the stream's length only because the stream starts out
// empty.
std::vector<std::uint8_t> Decompressed(const std::vector<std::uint8_t>& area)
{
    MemoryStream out;
    const std::int32_t size = LZMAHelper::Decompress(area, static_cast<std::int64_t>(area.size()), out);
    EXPECT_EQ(size, out.Length());
    return out.ToArray();
}

// A text that compresses well but not trivially: repeated lines with a counter.
std::string SampleText(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += "{\"id\":" + std::to_string(i) + ",\"name\":\"灵根" + std::to_string(i % 7) + "\"}\n";
    }
    return text;
}

// Encodes `content` with liblzma's LZMA-alone encoder (13-byte header, end marker written)
// using `options`, and re-frames it as a package data area: the same 5 property bytes, a
// 4-byte size, the same stream.
std::vector<std::uint8_t> AloneEncoderArea(const std::string& content, lzma_options_lzma options)
{
    lzma_stream stream = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_alone_encoder(&stream, &options), LZMA_OK);
    // The output buffer must hold the whole result, since the encoder is called just once. The
    // fixed 1024 bytes leave room for the header and end marker when the content is tiny.
    std::vector<std::uint8_t> alone(content.size() + content.size() / 2 + 1024);
    stream.next_in = reinterpret_cast<const std::uint8_t*>(content.data());
    stream.avail_in = content.size();
    stream.next_out = alone.data();
    stream.avail_out = alone.size();
    EXPECT_EQ(lzma_code(&stream, LZMA_FINISH), LZMA_STREAM_END);
    alone.resize(stream.total_out);
    lzma_end(&stream);

    // The 13-byte header is 5 property bytes plus an 8-byte size. The size is swapped for a 4-byte
    // one, so copying resumes at byte 13.
    std::vector<std::uint8_t> area(alone.begin(), alone.begin() + 5);
    AppendLE(area, content.size(), 4);
    area.insert(area.end(), alone.begin() + 13, alone.end());
    return area;
}

}  // namespace

TEST(LZMAHelper, CompressWritesTheFramingAndRoundTrips)
{
    // The empty text checks that a size of 0 is framed and decoded like any other.
    for (const std::string& content : {std::string(), std::string("a"), SampleText(3000)}) {
        const auto area = CompressedArea(content);
        ASSERT_GE(area.size(), 9u);
        // The first byte packs three settings as (pb * 5 + lp) * 9 + lc. With pb 2, lp 0 and lc 3
        // that is 10 * 9 + 3 = 93.
        EXPECT_EQ(area[0], 93);
        // The next four bytes are the dictionary size, lowest byte first: 4194304 is 4 MiB.
        EXPECT_EQ(area[1] | area[2] << 8 | area[3] << 16 | area[4] << 24, 4194304);
        EXPECT_EQ(LZMAHelper::ReadUncompressedSize(area), static_cast<std::int32_t>(content.size()));
        EXPECT_EQ(Decompressed(area), Bytes(content));
    }
    // Compressible input really is compressed.
    EXPECT_LT(CompressedArea(SampleText(3000)).size(), SampleText(3000).size() / 4);
}

// Output goes to the stream's current position, so the byte written beforehand must survive. The
// reported output size counts decoded bytes only, which is why it ends one below the stream's
// length.
TEST(LZMAHelper, DecompressWritesAtThePositionAndReportsProgress)
{
    const std::string content = SampleText(20000);
    const auto area = CompressedArea(content);
    MemoryStream out;
    out.WriteByte('x');
    std::int64_t lastOut = 0;
    int calls = 0;
    LZMAHelper::Decompress(area, static_cast<std::int64_t>(area.size()), out,
                           [&](std::int64_t inSize, std::int64_t outSize) {
                               EXPECT_LE(inSize, static_cast<std::int64_t>(area.size()));
                               EXPECT_GE(outSize, lastOut);
                               lastOut = outSize;
                               ++calls;
                           });
    // The text is long enough that progress has to be reported more than once.
    EXPECT_GT(calls, 1);
    EXPECT_EQ(lastOut, static_cast<std::int64_t>(content.size()));
    ASSERT_EQ(out.Length(), static_cast<std::int64_t>(content.size()) + 1);
    EXPECT_EQ(out.Position(), out.Length());
    const auto bytes = out.ToArray();
    EXPECT_EQ(bytes[0], 'x');
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.end()), content);
}

TEST(LZMAHelper, ReadsStreamsOfOtherEncoderSettings)
{
    const std::string content = SampleText(5000);
    struct Case {
        const char* what;
        std::uint32_t lc, lp, pb, dictSize;
        std::uint32_t declaredDictSize;  // written over the properties' dictionary size; 0 keeps it
    };
    const Case cases[] = {
        {"standard settings, 8 MiB dictionary", 3, 0, 2, 8u << 20, 0},
        {"lc 0 lp 2 pb 0, 64 KiB dictionary", 0, 2, 0, 64u << 10, 0},
        {"lc 4 lp 0 pb 4, 4 KiB dictionary", 4, 0, 4, 4096, 0},
        {"declared dictionary of 4 GiB - 1", 3, 0, 2, 1u << 20, 0xFFFFFFFFu},
        {"declared dictionary of 1 byte", 3, 0, 2, 4096, 1},
    };
    for (const Case& c : cases) {
        lzma_options_lzma options{};
        // The preset fills in every option, so the settings of the case must be assigned after it
        // or they would be overwritten.
        lzma_lzma_preset(&options, 1);
        options.lc = c.lc;
        options.lp = c.lp;
        options.pb = c.pb;
        options.dict_size = c.dictSize;
        auto area = AloneEncoderArea(content, options);
        // For lc 4, lp 0, pb 4 this is (20 + 0) * 9 + 4 = 184.
        EXPECT_EQ(area[0], (c.pb * 5 + c.lp) * 9 + c.lc) << c.what;
        // Only the declared dictionary size changes here; the stream was encoded with dictSize. A
        // declared 1 byte must still decode a stream made with 4096, and a declared 4 GiB - 1 must
        // not make decoding fail.
        if (c.declaredDictSize != 0) {
            area[1] = static_cast<std::uint8_t>(c.declaredDictSize);
            area[2] = static_cast<std::uint8_t>(c.declaredDictSize >> 8);
            area[3] = static_cast<std::uint8_t>(c.declaredDictSize >> 16);
            area[4] = static_cast<std::uint8_t>(c.declaredDictSize >> 24);
        }
        EXPECT_EQ(Decompressed(area), Bytes(content)) << c.what;
    }
}

TEST(LZMAHelper, DamagedAreasThrow)
{
    const std::string content = SampleText(2000);
    const auto good = CompressedArea(content);
    // Bytes 5 to 8 hold the size, lowest byte first. The cast to unsigned makes the shifts well
    // defined for the negative case.
    auto withSize = [&](std::int32_t size) {
        auto area = good;
        for (int i = 0; i < 4; ++i) {
            area[5 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(size) >> (8 * i));
        }
        return area;
    };
    auto withProperties = [&](std::uint8_t properties) {
        auto area = good;
        area[0] = properties;
        return area;
    };
    auto corrupted = good;
    // Starting at byte 20 leaves the 9 framing bytes intact, so the error has to come from
    // decoding the stream.
    for (std::size_t i = 20; i < corrupted.size(); i += 7) {
        corrupted[i] ^= 0x5A;
    }
    struct Case {
        const char* what;
        std::vector<std::uint8_t> area;
    };
    // The largest properties byte is (4 * 5 + 4) * 9 + 8 = 224. The value 4 + 9 = 13 means lc 4
    // and lp 1, whose sum of 5 is over the limit. The last case is 9 bytes long, so its huge
    // declared size has no stream behind it.
    const Case cases[] = {
        {"shorter than the framing", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
        {"stream cut in half", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        {"size larger than the stream holds", withSize(static_cast<std::int32_t>(content.size()) + 1)},
        {"size of 2 GiB - 1", withSize(0x7FFFFFFF)},
        {"negative size", withSize(-5)},
        {"properties byte above 224", withProperties(225)},
        {"lc + lp above 4", withProperties(4 + 9)},
        {"corrupt stream", corrupted},
        {"framing only, huge dictionary and size", {0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        MemoryStream out;
        EXPECT_THROW(LZMAHelper::Decompress(c.area, static_cast<std::int64_t>(c.area.size()), out),
                     std::runtime_error)
            << c.what;
    }
}

// A size beyond the input or below zero is the caller's mistake and gives a different exception
// type from damaged data, for both directions.
TEST(LZMAHelper, SizesOutsideTheInputAreArgumentErrors)
{
    const auto area = CompressedArea("abc");
    MemoryStream out;
    EXPECT_THROW(LZMAHelper::Decompress(area, static_cast<std::int64_t>(area.size()) + 1, out),
                 std::invalid_argument);
    EXPECT_THROW(LZMAHelper::Decompress(area, -1, out), std::invalid_argument);
    EXPECT_THROW(LZMAHelper::Compress(area, static_cast<std::int64_t>(area.size()) + 1, out),
                 std::invalid_argument);
    EXPECT_THROW(LZMAHelper::Compress(area, -1, out), std::invalid_argument);
}

TEST(LZMAHelper, DecodesOnlyTheGivenInputSize)
{
    // The input may run on past the data area (a view over the rest of the package); only
    // inputSize bytes belong to it.
    auto bytes = CompressedArea("hello, package");
    const auto areaSize = static_cast<std::int64_t>(bytes.size());
    // The extra bytes stand for the package's following content, and decoding must neither read
    // them as part of the stream nor reject them.
    bytes.insert(bytes.end(), 100, 0xEE);
    MemoryStream out;
    EXPECT_EQ(LZMAHelper::Decompress(bytes, areaSize, out), 14);
    EXPECT_EQ(out.ToArray(), Bytes("hello, package"));
    // Three bytes fewer is still a valid size argument, but the stream is cut short, so this is a
    // runtime error and not an argument error.
    EXPECT_THROW(LZMAHelper::Decompress(bytes, areaSize - 3, out), std::runtime_error);
}

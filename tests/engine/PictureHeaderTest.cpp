/*
 * Checks that a picture's width and height are read from its first bytes alone, for PNG, JPEG and
 * SVG. Small builders make just enough of a header by hand, and a table pairs each header and file
 * name with the expected size, or with none where the input is cut short, out of range or has no
 * usable size. One parameterised test runs every row.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/PictureHeader.h"

namespace {

using engine::PictureHeader;
using Size = std::optional<std::pair<int, int>>;

// Copies the characters without a terminating zero, so the reader gets exactly the text.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The first bytes of a PNG of `width` x `height`: signature and IHDR.
std::vector<uint8_t> PngHead(uint32_t width, uint32_t height)
{
    // The IHDR length is 13: four bytes each for width and height, then the five appended last. No
    // checksum follows.
    std::vector<uint8_t> head = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                 0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (const uint32_t side : {width, height}) {
        // Most significant byte first, as PNG stores numbers: 720 becomes 00 00 02 D0.
        for (int shift = 24; shift >= 0; shift -= 8) {
            head.push_back(static_cast<uint8_t>(side >> shift));
        }
    }
    head.insert(head.end(), {8, 6, 0, 0, 0});
    return head;
}

// Meant for shortening; a `size` above the current one would pad with zeros. Cut to 20 bytes, a
// PNG head still has its width (bytes 16 to 19) but no height.
std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// The first bytes of a JPEG: start, an APP0 segment, then a baseline frame header.
std::vector<uint8_t> JpegHead(uint16_t width, uint16_t height)
{
    // The segment length 4 counts its own two bytes, leaving "JF" as the content.
    std::vector<uint8_t> head = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 'J', 'F'};
    // A frame header stores height before width, so the arguments are written in reverse: for 640
    // x 480, 01 E0 and then 02 80.
    head.insert(head.end(), {0xFF, 0xC0, 0x00, 0x11, 0x08, static_cast<uint8_t>(height >> 8),
                             static_cast<uint8_t>(height), static_cast<uint8_t>(width >> 8),
                             static_cast<uint8_t>(width), 0x03});
    return head;
}

// `name` becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. An empty `size` means that no size may be reported.
struct HeaderCase {
    const char* name;
    std::vector<uint8_t> head;
    const char* file;
    Size size;
};

class PictureHeaders : public testing::TestWithParam<HeaderCase> {};

TEST_P(PictureHeaders, GiveTheSizeWithoutDecoding)
{
    EXPECT_EQ(PictureHeader::ReadSize(GetParam().head, GetParam().file), GetParam().size);
}

// 0x80000000 is one more than the largest 32-bit int. 25.4mm is one inch, which makes 96 pixels,
// so both sides of that SVG come out equal. In a viewBox the third and fourth numbers are the
// size.
INSTANTIATE_TEST_SUITE_P(
    Files, PictureHeaders,
    testing::Values(HeaderCase{"Png", PngHead(720, 1280), "a.png", std::make_pair(720, 1280)},
                    HeaderCase{"HugePng", PngHead(30000, 30000), "a.png", std::make_pair(30000, 30000)},
                    HeaderCase{"PngPastTheIntRange", PngHead(0x80000000u, 1), "a.png", std::nullopt},
                    HeaderCase{"PngOfNoSize", PngHead(0, 10), "a.png", std::nullopt},
                    HeaderCase{"TruncatedPng", Truncated(PngHead(10, 10), 20), "a.png", std::nullopt},
                    HeaderCase{"Jpeg", JpegHead(640, 480), "a.jpg", std::make_pair(640, 480)},
                    HeaderCase{"SvgInPixels",
                               Bytes(R"(<?xml version="1.0"?><svg xmlns="x" width="120" height="40px">)"),
                               "a.svg", std::make_pair(120, 40)},
                    HeaderCase{"SvgInMillimetres", Bytes(R"(<svg width="25.4mm" height='1in'>)"), "a.svg",
                               std::make_pair(96, 96)},
                    HeaderCase{"SvgByItsViewBox", Bytes(R"(<svg viewBox="0 0 300,150" stroke-width="3">)"),
                               "a.svg", std::make_pair(300, 150)},
                    HeaderCase{"HugeSvg", Bytes(R"(<svg width="30000" height="30000"></svg>)"), "a.svg",
                               std::make_pair(30000, 30000)},
                    // "stroke-width" is no width, a percentage no size, and without either there is none.
                    HeaderCase{"SvgWithoutASize",
                               Bytes(R"(<svg stroke-width="3" width="100%" height="50%">)"), "a.svg",
                               std::nullopt},
                    HeaderCase{"NoPicture", Bytes("GIF89a"), "a.png", std::nullopt},
                    HeaderCase{"Empty", {}, "a.svg", std::nullopt}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

}  // namespace

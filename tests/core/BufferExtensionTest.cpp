/*
 * Checks how raw bytes become unsigned numbers and text. The BufferExtension tests wrap a byte
 * vector in a ByteBuffer view and read from its current position; the text cases also check where
 * the position ends up, since the next read starts there. The CodingHelper tests pass an explicit
 * start and count instead, which shows the range checks and the treatment of ill-formed bytes
 * without a length prefix. Both routes keep a byte-order mark and replace ill-formed UTF-8 with
 * U+FFFD.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/BufferExtension.h"
#include "core/ByteBuffer.h"
#include "core/CodingHelper.h"

using kiln::CoreModule::BufferExtension;
using kiln::CoreModule::ByteBuffer;
using kiln::CoreModule::CodingHelper;
using Bytes = std::vector<std::uint8_t>;

TEST(BufferExtension, ReadUnsignedShortWidensWithoutSign)
{
    struct Case {
        Bytes bytes;
        std::uint16_t expected;
    };
    // The low byte comes first: FE FF is 0xFFFE, which is 65534 here but would be -2 as a signed
    // value.
    for (const Case& c : {Case{{0xFE, 0xFF}, 65534}, Case{{0x00, 0x80}, 32768}, Case{{0x05, 0x00}, 5}}) {
        ByteBuffer buffer(c.bytes, 0, 2);
        EXPECT_EQ(BufferExtension::ReadUnsignedShort(buffer), c.expected);
    }
}

TEST(BufferExtension, ReadUTF8)
{
    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<std::string> expected;
        std::int32_t position;  // afterwards
    };
    // The prefix is a two-byte little-endian count of bytes, not characters: 03 00 covers the
    // single three-byte character and leaves the position at 2 + 3 = 5. A zero length gives
    // nullopt rather than an empty string. Some literals are split because a letter such as b
    // right after \xBF would be read as another hex digit.
    const std::vector<Case> cases = {
        {"zero length is absent", {0x00, 0x00, 0x41}, std::nullopt, 2},
        {"one CJK character", {0x03, 0x00, 0xE4, 0xBD, 0xA0}, "你", 5},
        {"reads only its length", {0x02, 0x00, 'o', 'k', 'x'}, "ok", 4},
        {"byte-order mark is kept",
         {0x04, 0x00, 0xEF, 0xBB, 0xBF, 'a'},
         "\xEF\xBB\xBF"
         "a",
         6},
        {"invalid bytes become U+FFFD",
         {0x03, 0x00, 'a', 0xFF, 'b'},
         "a\xEF\xBF\xBD"
         "b",
         5},
        {"truncated sequence becomes U+FFFD", {0x02, 0x00, 0xE4, 0xBD}, "\xEF\xBF\xBD", 4},
    };
    for (const Case& c : cases) {
        ByteBuffer buffer(c.bytes, 0, static_cast<std::int32_t>(c.bytes.size()));
        EXPECT_EQ(BufferExtension::ReadUTF8(buffer), c.expected) << c.name;
        EXPECT_EQ(buffer.Position(), c.position) << c.name;
    }
}

TEST(BufferExtension, ReadUTF8LongerThanTheDataFailsWithoutMoving)
{
    // The view starts at index 1, so the prefix reads 3 while two bytes remain. The position must
    // return to 1, undoing the read of the prefix too.
    const Bytes bytes = {0xFF, 0x03, 0x00, 'a', 'b'};
    ByteBuffer buffer(bytes, 1, 4);
    EXPECT_THROW(BufferExtension::ReadUTF8(buffer), std::out_of_range);
    EXPECT_EQ(buffer.Position(), 1);

    // A single byte cannot hold the prefix, so the failure comes before any length is known.
    const Bytes lengthOnly = {0x01};
    ByteBuffer tooShort(lengthOnly, 0, 1);
    EXPECT_THROW(BufferExtension::ReadUTF8(tooShort), std::out_of_range);
    EXPECT_EQ(tooShort.Position(), 0);
}

TEST(CodingHelper, DecodeUTF8ChecksItsRange)
{
    const Bytes bytes = {'a', 'b', 'c'};
    EXPECT_EQ(CodingHelper::DecodeUTF8(bytes, 1, 2), "bc");
    // A start equal to the size is valid as long as the count is zero.
    EXPECT_EQ(CodingHelper::DecodeUTF8(bytes, 3, 0), "");
    EXPECT_THROW(CodingHelper::DecodeUTF8(bytes, 2, 2), std::out_of_range);
    EXPECT_THROW(CodingHelper::DecodeUTF8(bytes, -1, 1), std::out_of_range);
    EXPECT_THROW(CodingHelper::DecodeUTF8(bytes, 0, -1), std::out_of_range);
}

TEST(CodingHelper, DecodeUTF8KeepsWellFormedTextAndReplacesEachIllFormedSequence)
{
    // Each part that cannot belong to a valid sequence gets its own mark. E9 9D is a proper
    // beginning cut short, so it gives one; in ED A0 80 the A0 may not follow ED, so all three
    // bytes are replaced separately.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\xEF\xBB\xBF{\"data\":1}", "\xEF\xBB\xBF{\"data\":1}"},  // a leading BOM stays
        {"青山\xE2\x82\xAC", "青山\xE2\x82\xAC"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},                                     // a stray byte
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // an overlong form
        {"\xED\xA0\x80"
         "x",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "x"},                         // an encoded surrogate
        {"\xE9\x9D", "\xEF\xBF\xBD"},  // a sequence cut at the end
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
    };
    for (const auto& [in, out] : cases) {
        const Bytes bytes(in.begin(), in.end());
        EXPECT_EQ(CodingHelper::DecodeUTF8(bytes, 0, static_cast<std::int32_t>(bytes.size())), out) << in;
    }
}

TEST(CodingHelper, DecodeUTF8KeepsEmbeddedNulAndAstralCharacters)
{
    // The expected string needs its explicit length of 6, since building it from the literal alone
    // would stop at the NUL after "a".
    const Bytes bytes = {'a', 0x00, 0xF0, 0x9F, 0x98, 0x80};
    EXPECT_EQ(CodingHelper::DecodeUTF8(bytes, 0, 6), std::string("a\0\xF0\x9F\x98\x80", 6));
}

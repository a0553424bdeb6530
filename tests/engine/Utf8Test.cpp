/*
 * Checks validation, repair, encoding and stepping through UTF-8 text. Decoding one character at a
 * time with Utf8::Next is the yardstick: two tests rebuild a text that way and require IsValid and
 * Sanitize to agree with the result. Their inputs are random mixes of boundary bytes, drawn with a
 * constant seed, and a Chinese sentence damaged or cut at each byte position. The other tests use
 * fixed expectations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Random.h"
#include "engine/text/Utf8.h"

using engine::Utf8;

TEST(Utf8, SanitizeReplacesEachIllFormedSequence)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // The number of replacements matters. E4 B8 is the start of a possible character, so its two
    // bytes become one replacement; A0 can never follow ED, so ED A0 80 becomes three. The text
    // with a zero byte needs an explicit length, since a plain literal would end at the zero.
    const std::vector<Case> cases{
        {"abc", "abc"},
        {"中文", "中文"},
        {"a\xE4\xB8", "a\xEF\xBF\xBD"},                            // truncated
        {"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // bytes that never occur
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // an encoded surrogate
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8::Sanitize(c.in), c.out);
    }
}

TEST(Utf8, IsValidAgreesWithTheDecoder)
{
    // A text is valid exactly when decoding it character by character replaces nothing. Bytes
    // at the edges of the well-formed ranges, long ASCII runs included, in random order.
    static constexpr unsigned char kBytes[] = {'a',  'z',  0x00, 0x7f, 0x80, 0x8f, 0x90, 0x9f,
                                               0xa0, 0xbf, 0xc0, 0xc1, 0xc2, 0xdf, 0xe0, 0xe4,
                                               0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xff};
    engine::Random random(3);
    for (int round = 0; round < 50000; ++round) {
        // Starts with 0, 8, 16 or 24 plain letters, so that the odd bytes inserted next can land
        // inside or beside a long ASCII run.
        std::string text(static_cast<size_t>(random.Next(4)) * 8, 'x');
        const int length = random.Next(8);
        for (int i = 0; i < length; ++i) {
            // The position may equal the size, hence the + 1: a byte can also be appended at the
            // end.
            text.insert(static_cast<size_t>(random.Next(static_cast<int>(text.size()) + 1)), 1,
                        static_cast<char>(kBytes[random.Next(static_cast<int>(sizeof kBytes))]));
        }
        std::string decoded;
        for (std::size_t offset = 0; offset < text.size();) {
            const std::size_t start = offset;
            // Next moves offset past what it consumed; the loop ends only because each call
            // advances it.
            const char32_t codePoint = Utf8::Next(text, offset);
            // Good characters are copied as their source bytes. A genuine U+FFFD in the text would
            // encode back to the same bytes, so it would not make a valid text look changed.
            decoded += codePoint == Utf8::kReplacement ? Utf8::Encode(codePoint)
                                                       : text.substr(start, offset - start);
        }
        ASSERT_EQ(Utf8::IsValid(text), decoded == text) << testing::PrintToString(text);
        ASSERT_EQ(Utf8::Sanitize(text), decoded) << testing::PrintToString(text);
    }
}

TEST(Utf8, IsValidAgreesWithTheDecoderInsideLongChineseRuns)
{
    // Chinese runs are checked eight characters at a time: one byte changed anywhere in a long
    // run (a lead, a trail, the run's last bytes, the first byte after a block), or the run cut
    // short, is found exactly as the decoder finds it.
    static constexpr unsigned char kBytes[] = {'a',  0x00, 0x7f, 0x80, 0xbf, 0xc0, 0xc2, 0xdf, 0xe0,
                                               0xe1, 0xec, 0xed, 0xee, 0xef, 0xf0, 0xf4, 0xff};
    // These 27 characters take three bytes each, 81 in all: enough for three blocks of eight
    // characters with three left over.
    const std::string run = "你是家里的头一个孩子，父亲一夜没合眼，天亮时给你取名。";
    const auto decoded = [](const std::string& text) {
        std::string out;
        for (std::size_t offset = 0; offset < text.size();) {
            const std::size_t start = offset;
            const char32_t codePoint = Utf8::Next(text, offset);
            out += codePoint == Utf8::kReplacement ? Utf8::Encode(codePoint)
                                                   : text.substr(start, offset - start);
        }
        return out;
    };
    // Zero, one or two ASCII bytes in front shift where the three-byte characters begin.
    for (const std::string& prefix : {std::string(), std::string("a"), std::string("ab")}) {
        const std::string text = prefix + run;
        for (std::size_t at = 0; at < text.size(); ++at) {
            // Both verdicts occur: 0x80 in place of a trail byte here still leaves a well-formed
            // character, while 'a' in the same place breaks it.
            for (unsigned char byte : kBytes) {
                std::string changed = text;
                changed[at] = static_cast<char>(byte);
                ASSERT_EQ(Utf8::IsValid(changed), decoded(changed) == changed)
                    << testing::PrintToString(changed);
                ASSERT_EQ(Utf8::Sanitize(changed), decoded(changed)) << testing::PrintToString(changed);
            }
            // A cut is valid only between characters: without a prefix, 3 bytes are one whole
            // character, while 4 or 5 end inside the second.
            const std::string cut = text.substr(0, at);
            ASSERT_EQ(Utf8::IsValid(cut), decoded(cut) == cut) << testing::PrintToString(cut);
        }
    }
}

TEST(Utf8, BoundariesStepOverWholeCharacters)
{
    const std::string text = "a中😀";  // 1, 3 and 4 bytes
    // The characters start at offsets 0, 1 and 4, and the text ends at 8. Stepping forward from
    // the end or back from the start stays put.
    EXPECT_EQ(Utf8::NextBoundary(text, 0), 1u);
    EXPECT_EQ(Utf8::NextBoundary(text, 1), 4u);
    EXPECT_EQ(Utf8::NextBoundary(text, 4), 8u);
    EXPECT_EQ(Utf8::NextBoundary(text, 8), 8u);
    EXPECT_EQ(Utf8::PreviousBoundary(text, 8), 4u);
    EXPECT_EQ(Utf8::PreviousBoundary(text, 4), 1u);
    EXPECT_EQ(Utf8::PreviousBoundary(text, 0), 0u);
    EXPECT_EQ(Utf8::Length(text), 3u);
    // Character 2 starts after 1 + 3 bytes. An index past the last character gives the text's
    // size.
    EXPECT_EQ(Utf8::OffsetOfCharacter(text, 2), 4u);
    EXPECT_EQ(Utf8::OffsetOfCharacter(text, 9), 8u);
    EXPECT_EQ(Utf8::Encode(0x1F600), "😀");
    // A surrogate is not a character of its own, so encoding one yields the replacement character.
    EXPECT_EQ(Utf8::Encode(0xD800), "\xEF\xBF\xBD");
}

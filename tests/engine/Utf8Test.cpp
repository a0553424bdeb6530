#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/Utf8.h"

using engine::Utf8;

TEST(Utf8, SanitizeReplacesEachIllFormedSequence)
{
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases{
        {"abc", "abc"},
        {"中文", "中文"},
        {"a\xE4\xB8", "a\xEF\xBF\xBD"},               // truncated
        {"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},     // bytes that never occur
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // an encoded surrogate
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},     // overlong
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8::Sanitize(c.in), c.out);
    }
}

TEST(Utf8, BoundariesStepOverWholeCharacters)
{
    const std::string text = "a中😀";  // 1, 3 and 4 bytes
    EXPECT_EQ(Utf8::NextBoundary(text, 0), 1u);
    EXPECT_EQ(Utf8::NextBoundary(text, 1), 4u);
    EXPECT_EQ(Utf8::NextBoundary(text, 4), 8u);
    EXPECT_EQ(Utf8::NextBoundary(text, 8), 8u);
    EXPECT_EQ(Utf8::PreviousBoundary(text, 8), 4u);
    EXPECT_EQ(Utf8::PreviousBoundary(text, 4), 1u);
    EXPECT_EQ(Utf8::PreviousBoundary(text, 0), 0u);
    EXPECT_EQ(Utf8::Length(text), 3u);
    EXPECT_EQ(Utf8::OffsetOfCharacter(text, 2), 4u);
    EXPECT_EQ(Utf8::OffsetOfCharacter(text, 9), 8u);
    EXPECT_EQ(Utf8::Encode(0x1F600), "😀");
    EXPECT_EQ(Utf8::Encode(0xD800), "\xEF\xBF\xBD");
}

/*
 * Runs IntegerText::Parse over a table of texts; no value means that the text is refused as a
 * whole.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "script/IntegerText.h"

TEST(IntegerText, ReadsDecimalIntegersWithSignAndSurroundingSpace)
{
    // Spaces may surround the number but not split it, and a no-break space does not count as one.
    // Leading zeros stay decimal, and a number one beyond either 32-bit limit is refused instead
    // of wrapped.
    const struct {
        std::string text;
        std::optional<int32_t> number;
    } cases[] = {
        {"12", 12},
        {"-5", -5},
        {"+7", 7},
        {" 7 ", 7},
        {"\t-3\r\n", -3},
        {"0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"7.0", std::nullopt},
        {"1,000", std::nullopt},
        {"+-5", std::nullopt},
        {"- 5", std::nullopt},
        {"5 5", std::nullopt},
        {"abc", std::nullopt},
        {"0x10", std::nullopt},
        {"\u00a05", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntegerText::Parse(c.text), c.number) << "[" << c.text << "]";
    }
}

/*
 * Checks how StatementText::Cut splits a statement into name, operator and value, given the set of
 * characters that count as operators.
 */
#include <gtest/gtest.h>

#include <string>

#include "script/StatementText.h"

TEST(StatementText, CutsAtFirstAndLastOperatorCharacter)
{
    // Everything from the first to the last operator character becomes the operator, so x=-5 gives
    // "=-" and 5, and a-b=c gives "-b=". Spaces stay with the name and value, and either may be
    // empty.
    const struct {
        std::string text;
        std::string operators;
        std::string name, op, value;
    } cases[] = {
        {"宗门=randomConstantValue_12", "=+-", "宗门", "=", "randomConstantValue_12"},
        {"x+=3", "=+-", "x", "+=", "3"},
        {"x=-5", "=+-", "x", "=-", "5"},
        {"x = 5", "=+-", "x ", "=", " 5"},
        {"a-b=c", "=+-", "a", "-b=", "c"},
        {"x=", "=+-", "x", "=", ""},
        {"=5", "=+-", "", "=", "5"},
        {"特性列表>鲁莽", "=><", "特性列表", ">", "鲁莽"},
        {"n>=3", "=><", "n", ">=", "3"},
        {"n=3", "=><", "n", "=", "3"},
        {"n<>3", "=><", "n", "<>", "3"},
    };
    for (const auto& c : cases) {
        const auto parts = StatementText::Cut(c.text, c.operators);
        ASSERT_TRUE(parts.has_value()) << c.text;
        EXPECT_EQ(parts->name, c.name) << c.text;
        EXPECT_EQ(parts->op, c.op) << c.text;
        EXPECT_EQ(parts->value, c.value) << c.text;
    }
}

TEST(StatementText, TextWithoutOperatorCharacterIsNotCut)
{
    for (const char* text : {"", "abc", "a&&b", "宗门"}) {
        EXPECT_FALSE(StatementText::Cut(text, "=+-").has_value()) << text;
    }
    // The plus sign is not in this set, so the text has no place to cut.
    EXPECT_FALSE(StatementText::Cut("x+1", "=><").has_value());
}

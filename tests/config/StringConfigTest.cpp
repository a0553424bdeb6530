// The text table: the key/value lines, the constant group rules, the lookups and the random
// constant draws.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "config/StringConfig.h"
#include "engine/services/Platform.h"
#include "engine/services/Resources.h"

namespace {

// StringConfig keeps its maps in static members that every test shares, so the table is cleared on
// both sides of each test. Without that, keys left by one test would upset the size checks of the
// next.
class StringConfigTest : public ::testing::Test {
protected:
    void SetUp() override { StringConfig::Clear(); }
    void TearDown() override { StringConfig::Clear(); }

    // Looks the group up with find, because indexing the map would create the group it is asking
    // about. A missing group and an empty one both come back as an empty vector, so a test that
    // must tell them apart checks count on the map itself.
    static std::vector<std::string> Group(int32_t id)
    {
        const auto found = StringConfig::consGroupValuesDic.find(id);
        return found == StringConfig::consGroupValuesDic.end() ? std::vector<std::string>{} : found->second;
    }
};

}  // namespace

TEST_F(StringConfigTest, SplitsEachLineAtItsFirstColonAndKeepsBothSidesAsWritten)
{
    // CRLF, a lone CR and LF each end a line, and the last line needs no ending. Neither side is
    // trimmed, so the first line gives the key " key " with the value "a:b". The line without a
    // colon, the blank one and the one of spaces store nothing, which leaves four keys: " key ",
    // "plain", "" and "last".
    StringConfig::LoadFromFile(std::string(" key :a:b\r\nplain:\rno colon here\n\n   \n:empty key\nlast:x"));
    EXPECT_EQ(StringConfig::GetValue(" key "), "a:b");
    EXPECT_EQ(StringConfig::GetValue("key"), std::nullopt);
    // A key with nothing after its colon is present with an empty value, unlike an unknown key,
    // which gives nullopt.
    EXPECT_EQ(StringConfig::GetValue("plain"), "");
    EXPECT_EQ(StringConfig::GetValue(""), "empty key");
    EXPECT_EQ(StringConfig::GetValue("last"), "x");
    EXPECT_EQ(StringConfig::strDic.size(), 4u);
}

TEST_F(StringConfigTest, ALeadingByteOrderMarkBelongsToNoKey)
{
    // If the mark stayed on the first key, that key would not start with VAL_ and index 0 of group
    // 3 would be lost. Index 1 would then skip ahead as well, leaving the group without values.
    StringConfig::LoadFromFile(
        std::string("\xEF\xBB\xBFVAL_3_0:青石镇\nVAL_3_1:落霞村\nmid:\xEF\xBB\xBFkept\n"));
    EXPECT_EQ(Group(3), (std::vector<std::string>{"青石镇", "落霞村"}));
    EXPECT_EQ(StringConfig::GetValue("VAL_3_0"), "青石镇");
    // Only the mark at the very start of the text is dropped.
    EXPECT_EQ(StringConfig::GetValue("mid"), "\xEF\xBB\xBFkept");
    EXPECT_EQ(StringConfig::strDic.size(), 3u);
}

TEST_F(StringConfigTest, LaterLinesAndLaterLoadsReplaceValuesButNeverRemoveKeys)
{
    StringConfig::LoadFromFile(std::string("a:1\nb:2\na:3\n"));
    StringConfig::LoadFromFile(std::string("b:4\n"));
    // An absent text and one of white space only are both accepted and change nothing. Key "a"
    // also survives the second load, which does not mention it.
    StringConfig::LoadFromFile(std::nullopt);
    StringConfig::LoadFromFile(std::string(" \r\n\t"));
    EXPECT_EQ(StringConfig::GetValue("a"), "3");
    EXPECT_EQ(StringConfig::GetValue("b"), "4");
}

TEST_F(StringConfigTest, ConstantGroupsGrowOnlyInIndexOrder)
{
    // An index equal to the group's size appends, a smaller one overwrites and a larger one is
    // dropped. Here 0 appends "zero", 2 is dropped while the size is 1, 1 appends "one", and the
    // second 0 turns "zero" into "ZERO". The dropped "two" is not picked up again once index 1 has
    // arrived, so the order of lines in the text matters.
    StringConfig::LoadFromFile(
        std::string("VAL_3_0:zero\nVAL_3_2:two\nVAL_3_1:one\nVAL_3_0:ZERO\nVAL_4_1:skipped\n"));
    EXPECT_EQ(Group(3), (std::vector<std::string>{"ZERO", "one"}));
    // A group whose first value skipped ahead exists, empty.
    ASSERT_EQ(StringConfig::consGroupValuesDic.count(4), 1u);
    EXPECT_EQ(Group(4), std::vector<std::string>{});
    // A draw from an empty group gives an empty text instead of failing.
    EXPECT_EQ(StringConfig::RandomConstantValue(4), "");
    // Every constant key is an ordinary key as well.
    EXPECT_EQ(StringConfig::GetValue("VAL_3_2"), "two");
    EXPECT_EQ(StringConfig::GetValue("VAL_4_1"), "skipped");
}

TEST_F(StringConfigTest, OnlyNumericKeyPartsMakeGroupsOrNames)
{
    struct Case {
        std::string line;
        bool makesValue;
        bool makesName;
    };
    // The second part must be a number for a name, and the second and third for a value; further
    // parts are ignored, as in VAL_5_0_extra. A negative, blank or space-led index makes no group
    // at all, unlike a valid index that merely skips ahead. 99999999999 does not fit an int32_t,
    // whose largest value is 2147483647, and the prefix is case-sensitive.
    const std::vector<Case> cases{
        {"VAL_5_0:v", true, false},
        {"VAL_5_0_extra:v", true, false},
        {"VAL_5:name", false, true},
        {"VAL_:v", false, false},
        {"VAL_x_0:v", false, false},
        {"VAL_5_x:v", false, false},
        {"VAL_5_-1:v", false, false},
        {"VAL_5_:v", false, false},
        {"VAL__0:v", false, false},
        {"VAL_x:v", false, false},
        {"VAL_5_ 0:v", false, false},
        {"val_5_0:v", false, false},
        {"VAL_99999999999_0:v", false, false},
    };
    for (const Case& c : cases) {
        // The checks below look at whole maps, so each line needs an empty table.
        StringConfig::Clear();
        StringConfig::LoadFromFile(c.line);
        EXPECT_EQ(StringConfig::consGroupValuesDic.empty(), !c.makesValue) << c.line;
        EXPECT_EQ(StringConfig::constantName.empty(), !c.makesName) << c.line;
        // A line that makes neither a value nor a name is still stored as an ordinary key.
        EXPECT_EQ(StringConfig::strDic.size(), 1u) << c.line;
    }
}

TEST_F(StringConfigTest, GroupNamesAreKeptApartFromValues)
{
    // A later name replaces an earlier one, and naming a group does not create its list of values.
    StringConfig::LoadFromFile(std::string("VAL_3:宗门\nVAL_3:门派\n"));
    EXPECT_EQ(StringConfig::GetConstantName(3), "门派");
    EXPECT_EQ(StringConfig::GetConstantName(4), "");
    EXPECT_EQ(StringConfig::consGroupValuesDic.count(3), 0u);
}

TEST_F(StringConfigTest, TypedLookupBuildsTheKeyOrFallsBack)
{
    // The type and id are joined with an underscore, so ("Update", 6) reads "Update_6". A miss
    // gives the visible text "Update->7" rather than nullopt.
    StringConfig::LoadFromFile(std::string("Update_6:更新{0}/{1}\n"));
    EXPECT_EQ(StringConfig::GetValue("Update", 6), "更新{0}/{1}");
    EXPECT_EQ(StringConfig::GetValue("Update", 7), "Update->7");
    EXPECT_EQ(StringConfig::GetValue("Update", -2), "Update->-2");
    EXPECT_EQ(StringConfig::GetFormatValueById("Update", 6, 3, "x"), "更新3/x");
    EXPECT_EQ(StringConfig::GetFormatValueById("Update", 6, std::vector<std::string>{"a", "b"}), "更新a/b");
    // The fallback text has no placeholders, so the argument leaves no trace in it.
    EXPECT_EQ(StringConfig::GetFormatValueById("Update", 8, 1), "Update->8");
}

TEST_F(StringConfigTest, FormatLookupsFillTheStoredText)
{
    // The number in a placeholder picks the argument, whatever its place in the text: {2}{1}{0}
    // with a, b, c gives "cba".
    StringConfig::LoadFromFile(std::string("f1:<{0}>\nf3:{2}{1}{0}\n"));
    EXPECT_EQ(StringConfig::GetFormatValue("f1", 5), "<5>");
    EXPECT_EQ(StringConfig::GetFormatValue("f3", "a", "b", "c"), "cba");
    EXPECT_EQ(StringConfig::GetFormatValue("f3", std::vector<std::string>{"x", "y", "z"}), "zyx");
    // A missing key comes back as its own text here, where GetValue with the key alone would give
    // nullopt.
    EXPECT_EQ(StringConfig::GetFormatValue("missing", 1), "missing");
}

TEST_F(StringConfigTest, RandomConstantListKeepsGroupOrderWithoutRepeats)
{
    StringConfig::LoadFromFile(std::string("VAL_1_0:a\nVAL_1_1:b\nVAL_1_2:c\nVAL_1_3:d\nVAL_1_4:e\n"));
    // Five values taken two at a time give 5 * 4 / 2 = 10 pairs, each in group order. A draw such
    // as "[b,a]" or "[a,a]" is not in the set and fails.
    const std::set<std::string> pairs{"[a,b]", "[a,c]", "[a,d]", "[a,e]", "[b,c]",
                                      "[b,d]", "[b,e]", "[c,d]", "[c,e]", "[d,e]"};
    std::set<std::string> seen;
    // If the pairs are equally likely, one given pair is missed by all 500 draws with probability
    // 0.9^500, about 1e-23, so demanding all ten does not make the test flaky.
    for (int i = 0; i < 500; ++i) {
        const std::string drawn = StringConfig::RandomConstantValueList(1, 2);
        EXPECT_EQ(pairs.count(drawn), 1u) << drawn;
        seen.insert(drawn);
    }
    EXPECT_EQ(seen, pairs);
    // A negative count, the exact size and a count above it each give the whole group.
    for (int32_t count : {-1, 5, 9}) {
        EXPECT_EQ(StringConfig::RandomConstantValueList(1, count), "[a,b,c,d,e]") << count;
    }
    // Zero means no values, unlike a negative count, and an unknown group gives the same empty
    // list.
    EXPECT_EQ(StringConfig::RandomConstantValueList(1, 0), "[]");
    EXPECT_EQ(StringConfig::RandomConstantValueList(2, 3), "[]");
}

TEST_F(StringConfigTest, RandomConstantValueDrawsFromTheGroup)
{
    StringConfig::LoadFromFile(std::string("VAL_1_0:a\nVAL_1_1:b\n"));
    std::set<std::string> seen;
    // With even draws, the chance that 200 of them show just one of the two values is 2 * 0.5^200,
    // which is negligible.
    for (int i = 0; i < 200; ++i) {
        seen.insert(StringConfig::RandomConstantValue(1));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(StringConfig::RandomConstantValue(2), "");
}

TEST_F(StringConfigTest, ListTextsAreBracketedAndUnescaped)
{
    // An empty list still gets its brackets, while an absent list gives an empty text.
    EXPECT_EQ(StringConfig::ListToStr(std::vector<std::string>{}), "[]");
    // A comma inside a value looks like a separator, and the last empty value shows just as a
    // trailing comma, so the text cannot be split back reliably.
    EXPECT_EQ(StringConfig::ListToStr(std::vector<std::string>{"a", "b,c", ""}), "[a,b,c,]");
    EXPECT_EQ(StringConfig::ListToStr(std::optional<std::vector<std::string>>()), "");
}

TEST_F(StringConfigTest, LoadsThePackagedTextOfThePlatform)
{
    const std::string root = std::string(LOTUS_SOURCE_DIR) + "/tests/config/fixtures/resources";
    engine::Resources::SetRoot(root);
    // The platform must be set before the load, which picks the text to read by it.
    engine::Platform::SetCurrentForTesting(engine::RuntimePlatform::IPhonePlayer);
    StringConfig::LoadFromResources();
    EXPECT_EQ(StringConfig::GetValue("which"), "ios");

    engine::Platform::SetCurrentForTesting(engine::RuntimePlatform::Android);
    StringConfig::LoadFromResources();
    EXPECT_EQ(StringConfig::GetValue("which"), "default");

    // Nothing can be found under this root, so the load leaves the earlier values in place.
    engine::Resources::SetRoot(root + "/nowhere");
    StringConfig::LoadFromResources();
    EXPECT_EQ(StringConfig::GetValue("which"), "default");

    // The platform and the resource root outlive the test, so both are put back for the tests that
    // follow. The checks above use EXPECT, so a failed one does not skip this.
    engine::Platform::ResetForTesting();
    engine::Resources::SetRoot("");
}

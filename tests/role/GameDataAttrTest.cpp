/*
 * Checks how GameData reads, writes and formats role properties addressed by a numeric kind.
 * GetAttrValue yields a number and GetAttrText an optional text, while SetAttrValue and
 * AddAttrValue change what is stored, in some cases in the reward entries of roleAttr. Each test
 * creates its own role. One test loads table rows to get names and limits into the texts; the
 * others run without them, which also pins down the fallbacks.
 */
#include <gtest/gtest.h>

#include "tests/role/RoleTestFixture.h"

namespace {

// Rows joined by a comma, without array brackets around them. The row with id 0 feeds the texts
// test: its name, its exp as the right side of "120/300" and its breachProbability as the base of
// the 25%.
const char* const kRealms =
    R"({"id":0,"stateName":"练气","life":60,"breachProbability":2000,"exp":300,"forceValue":10},
                               {"id":1,"stateName":"筑基","life":100,"breachProbability":1000,"exp":800,"forceValue":20})";
const char* const kRoots = R"({"id":3,"name":"天灵根","expAdd":5,"basePro":1})";

}  // namespace

class GameDataAttrTest : public RoleTest {};

// Two fallbacks must stay distinct: the first list reads as -1 even where a text exists, as for
// 108 and 202, while kind 5 and the negative kinds read as 0.
TEST_F(GameDataAttrTest, ValuesWithoutANumberReadAsMinusOne)
{
    GameData& data = CreateRole();
    for (int32_t kind : {10, 108, 202, 11, 99, 111, 200, 203, 998, 1000}) {
        EXPECT_EQ(data.GetAttrValue(kind), -1) << kind;
    }
    for (int32_t kind : {0, 5, -1, -100}) {
        EXPECT_EQ(data.GetAttrValue(kind), 0) << kind;
    }
    // An empty string is still a present result; std::nullopt is kept for a missing table row.
    EXPECT_EQ(data.GetAttrText(10), std::optional<std::string>(""));
    EXPECT_EQ(data.GetAttrText(AttrEntryShowType::attr_max), std::optional<std::string>(""));
}

TEST_F(GameDataAttrTest, SettingAKindWithoutItsOwnRuleWritesTheRewardEntry)
{
    GameData& data = CreateRole();
    // Read beforehand so the check holds whatever loop the fixture starts with: writing 109 lands
    // in the reward entry, and reading 109 still returns the loop.
    const int32_t loop = data.GetAttrValue(AttrEntryShowType::role_loop);
    EXPECT_TRUE(data.SetAttrValue(109, 5));
    EXPECT_EQ(data.GetAttrValue(109), loop);
    EXPECT_EQ(data.roleAttr.GetRewardAttPoint(109), 5);
    EXPECT_TRUE(data.SetAttrValue(AttrEntryShowType::attr_qiyun, 7));
    EXPECT_TRUE(data.AddAttrValue(AttrEntryShowType::attr_qiyun, 2));
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::attr_qiyun), 9);
    EXPECT_TRUE(data.AddAttrValue(5, 3));
    EXPECT_EQ(data.GetAttrValue(5), 3);
}

TEST_F(GameDataAttrTest, RoleValuesAreSetPlainlyAndAddedThroughTheirRules)
{
    GameData& data = CreateRole();
    // The realm rows show the limits of adding: 2 - 5 would be -3 and stops at 0, 2 + 5000 stops
    // at 1000. A clamped add still returns true.
    const struct {
        AttrEntryShowType kind;
        int32_t set;
        int32_t add;
        int32_t after;
    } cases[] = {
        {AttrEntryShowType::role_exp, 50, 25, 75},      {AttrEntryShowType::role_age, 10, 5, 15},
        {AttrEntryShowType::role_realm, 2, -5, 0},      {AttrEntryShowType::role_realm, 2, 5000, 1000},
        {AttrEntryShowType::role_root, 3, 1, 4},        {AttrEntryShowType::role_sex, 1, 1, 2},
        {AttrEntryShowType::role_last_point, 4, -1, 3}, {AttrEntryShowType::role_merits, 40, 10, 50},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(data.SetAttrValue(c.kind, c.set));
        EXPECT_EQ(data.GetAttrValue(c.kind), c.set);
        EXPECT_TRUE(data.AddAttrValue(c.kind, c.add));
        EXPECT_EQ(data.GetAttrValue(c.kind), c.after) << static_cast<int>(c.kind);
    }
}

TEST_F(GameDataAttrTest, SettingAgeOrLifeNeverKillsAndSettingMeritsPersistsNothing)
{
    RecordingMain main;
    GameData& data = CreateRole();
    data.SetGameMain(&main);
    data.SetAttrValue(AttrEntryShowType::role_life, 5);
    // Age 90 is now far past life 5, yet a plain set neither ends the life nor calls the main
    // object.
    data.SetAttrValue(AttrEntryShowType::role_age, 90);
    EXPECT_FALSE(data.IsLifeEnd());
    EXPECT_TRUE(main.calls.empty());
    data.SetAttrValue(AttrEntryShowType::role_merits, 500);
    EXPECT_EQ(data.GetMerits(), 500);
    // Set merits change the total without counting as earned in the current loop.
    EXPECT_EQ(data.GetCurrentLoopMerits(), 0);
    EXPECT_FALSE(engine::SettingsStore::Instance().HasKey("merits"));
}

TEST_F(GameDataAttrTest, TextsOfEveryKind)
{
    LoadRoleTables({{"RoleState", kRealms}, {"RoleSpiritRoot", kRoots}});
    GameData& data = CreateRole();
    data.age = 17;
    data.SetAttrValue(AttrEntryShowType::role_life, 72);
    data.SetAttrValue(AttrEntryShowType::role_exp, 120);
    data.root = 3;
    // Added to the realm's 2000 this makes 2550 hundredths of a percent, shown as "25%" with the
    // remainder cut off.
    data.SetAttrValue(AttrEntryShowType::attr_breach_addition, 550);
    data.SetAttrValue(AttrEntryShowType::attr_exp_addition, 120000);
    data.SetAttrValue(AttrEntryShowType::attr_zhili, -4);
    data.SetAttrValue(AttrEntryShowType::role_merits, 33);
    data.roleAttr.lastPointCount = 6;
    const struct {
        int32_t kind;
        std::string text;
    } cases[] = {
        {100, "33"},     {101, "120"}, {102, "17岁"},    {103, "练气"}, {104, "天灵根"}, {105, "72岁"},
        {106, "25%"},    {107, "15"},  {108, "120/300"}, {109, "1"},    {110, "0"},      {201, "男"},
        {202, "李逍遥"}, {999, "6"},   {2, "-4"},        {0, "0"},      {5, "0"},        {203, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(data.GetAttrText(c.kind), std::optional<std::string>(c.text)) << c.kind;
    }
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_break_prob), 2550);
}

// No tables are loaded, so names that need a row come back as std::nullopt, whereas the experience
// text and the yearly gain fall back to zeros.
TEST_F(GameDataAttrTest, TextsWithoutTheirRowsAreAbsent)
{
    GameData& data = CreateRole();
    data.root = 42;
    EXPECT_EQ(data.GetAttrText(AttrEntryShowType::role_realm), std::nullopt);
    EXPECT_EQ(data.GetAttrText(AttrEntryShowType::role_root), std::nullopt);
    EXPECT_EQ(data.GetAttrText(AttrEntryShowType::role_exp_info), std::optional<std::string>("0/0"));
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_exp_age_add), 0);
}

// A sex outside 0 to 2 gives an empty text, not an absent one. For the percentage, -250 is -2.5%,
// which must show as -2%; rounding down would give -3%.
TEST_F(GameDataAttrTest, SexTextsAndNegativeBreakthroughPercentages)
{
    GameData& data = CreateRole();
    const struct {
        int32_t sex;
        std::string text;
    } sexes[] = {{0, "随机"}, {1, "男"}, {2, "女"}, {3, ""}, {-1, ""}};
    for (const auto& c : sexes) {
        data.sex = c.sex;
        EXPECT_EQ(data.GetAttrText(AttrEntryShowType::role_sex), std::optional<std::string>(c.text));
    }
    // The percentage is truncated toward zero.
    data.SetAttrValue(AttrEntryShowType::attr_breach_addition, -250);
    EXPECT_EQ(data.GetAttrText(AttrEntryShowType::role_break_prob), std::optional<std::string>("-2%"));
}

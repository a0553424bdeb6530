/*
 * Drives role creation through GameData::InitRoleData and checks what a new role takes from its
 * names, its talents and the loaded tables. Most cases load small tables first, since creation
 * reads them while it runs, then create a role and read the shared GameData instance. Random
 * results are judged over many draws, which the fixture's fixed seed makes repeatable. The talent
 * offer and the head pictures are also tested directly through their helpers. The merit total and
 * the life count outlive a role and are kept in the settings store, while attributes, age and
 * realm start again.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/role/RoleTestFixture.h"

using config::export_::excel::HeaderImage;
using config::export_::excel::RoleTalent;

class RoleCreationTest : public RoleTest {};

TEST_F(RoleCreationTest, NamesAreCheckedInOrder)
{
    // The surname is judged completely before the given name, so a surname that is too long is
    // reported even when the given name is empty. Within one part, emptiness is tested before
    // length. An absent refusal means that the role was created.
    const struct {
        std::string surname;
        std::string shortname;
        std::optional<std::string> refusal;
    } cases[] = {
        {"", "", "请输入[姓]!"},
        {"", "逍遥", "请输入[姓]!"},
        {"欧阳李", "", "[姓]最多2个文字!"},
        {"李", "", "请输入[名字]!"},
        {"李", "一二三四五六", "[名字]最多5个文字!"},
        {"欧阳", "一二三四五", std::nullopt},
        {"ab", "abcde", std::nullopt},
        {"abc", "x", "[姓]最多2个文字!"},
        {" 李", "x", std::nullopt},
        // A name of only white space is no name, whichever spaces it is made of.
        {"  ", "x", "请输入[姓]!"},
        {"\u3000", "x", "请输入[姓]!"},
        {"\u00A0\t", "x", "请输入[姓]!"},
        {"李", "\u3000\u3000", "请输入[名字]!"},
        {"李", "\u2003\n", "请输入[名字]!"},
        // A character outside the basic plane counts as two.
        {"\U00020000", "x", std::nullopt},
        {"李\U00020000", "x", "[姓]最多2个文字!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Data().InitRoleData(c.surname, c.shortname, 1, {}), c.refusal)
            << c.surname << "/" << c.shortname;
    }
}

TEST_F(RoleCreationTest, ARefusalLeavesThePreviousRoleUntouched)
{
    LoadRoleTables({{"RoleTalent", R"({"id":3,"attrType":[4],"attrValue":[2]})"}});
    GameData& data = CreateRole(2, {RoleTalent::Find(3)});
    data.age = 30;
    // Read after the creation, which has already counted this life; the refused attempt below must
    // not count another, in memory or in the store.
    const int32_t loop = data.GetAttrValue(AttrEntryShowType::role_loop);
    EXPECT_EQ(data.InitRoleData("王", "", 1, {}), std::optional<std::string>("请输入[名字]!"));
    EXPECT_EQ(data.name, std::optional<std::string>("李逍遥"));
    EXPECT_EQ(data.age, 30);
    EXPECT_EQ(data.sex, 2);
    EXPECT_TRUE(data.roleAttr.ExistedTalent(3));
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_loop), loop);
    EXPECT_EQ(engine::SettingsStore::Instance().GetInt("loop"), loop);
}

TEST_F(RoleCreationTest, ANewRoleStartsAfresh)
{
    // One talent feeds three places: kind 4 is an attribute, the 7 under kind 105 lengthens the
    // life span, and kind 999 raises the point budget.
    LoadRoleTables({{"RoleTalent", R"({"id":3,"attrType":[4,105,999],"attrValue":[2,7,1]})"},
                    {"RoleState", R"({"id":0,"stateName":"练气","life":60})"}});
    GameData& data = CreateRole(1);
    // The first role is given experience, a realm, merits and a reward, so that a value carried
    // over to the second role would show.
    data.AddAttrValue(AttrEntryShowType::role_exp, 500);
    data.realm = 2;
    data.AddMerits(40);
    data.roleAttr.AddRewardAttPoint(6, 9);
    ASSERT_FALSE(data.InitRoleData("王", "语嫣", 2, {RoleTalent::Find(3)}).has_value());
    EXPECT_EQ(data.surname, std::optional<std::string>("王"));
    EXPECT_EQ(data.shortname, std::optional<std::string>("语嫣"));
    EXPECT_EQ(data.name, std::optional<std::string>("王语嫣"));
    EXPECT_EQ(data.sex, 2);
    EXPECT_EQ(data.age, 1);
    EXPECT_EQ(data.realm, 0);
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_exp), 0);
    EXPECT_EQ(data.GetAttrValue(6), 0);
    EXPECT_EQ(data.GetAttrValue(4), 2);
    // The usual 10 plus 1 from kind 999.
    EXPECT_EQ(data.roleAttr.lastPointCount, 11);
    // 60 from the realm row, 7 from the talent and a random 0 to 19 give 67 to 86.
    EXPECT_GE(data.GetAttrValue(AttrEntryShowType::role_life), 67);
    EXPECT_LE(data.GetAttrValue(AttrEntryShowType::role_life), 86);
    // The total survives a new life, whereas the merits counted for the current life return to 0.
    EXPECT_EQ(data.GetMerits(), 40);
    EXPECT_EQ(data.GetCurrentLoopMerits(), 0);
    // Both CreateRole and the second InitRoleData counted a life.
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_loop), 2);
    EXPECT_FALSE(data.IsLifeEnd());
}

TEST_F(RoleCreationTest, RandomSexIsMaleOrFemale)
{
    std::set<int32_t> seen;
    for (int i = 0; i < 60; ++i) {
        // Sex 0 asks for a random choice; the role itself ends up with 1 or 2, not 0.
        seen.insert(CreateRole(0).sex);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{1, 2}));
}

TEST_F(RoleCreationTest, LifeSpanIsTheFirstRealmsPlusUpToNineteen)
{
    // The second round loads no realm rows and expects the same bounds, so 60 is also the span
    // used when the table is empty.
    for (const char* realms : {R"({"id":0,"life":60})", ""}) {
        LoadRoleTables({{"RoleState", realms}});
        std::set<int32_t> spans;
        for (int i = 0; i < 100; ++i) {
            spans.insert(CreateRole().GetAttrValue(AttrEntryShowType::role_life));
        }
        EXPECT_GE(*spans.begin(), 60);
        EXPECT_LE(*spans.rbegin(), 79);
        // A span that hardly varied would pass both bounds; 100 draws over 20 possible values have
        // to hit more than 10 of them.
        EXPECT_GT(spans.size(), 10u);
    }
}

TEST_F(RoleCreationTest, SpiritRootsAreDrawnByWeight)
{
    // Weights 1 and 3 by base; the third row's formula gives -5 + 2 x fortune 2 = -1, still weight 1.
    LoadRoleTables({{"RoleSpiritRoot", R"({"id":11,"basePro":1},{"id":12,"basePro":3},
                                          {"id":13,"basePro":-5,"destinyPro":2})"},
                    {"RoleTalent", R"({"id":1,"attrType":[4],"attrValue":[2]})"}});
    // The weights 1, 3 and 1 add up to 5, so 1000 draws should give about 200, 600 and 200, each
    // within 50.
    std::map<int32_t, int> counts;
    const int draws = 1000;
    for (int i = 0; i < draws; ++i) {
        counts[CreateRole(1, {RoleTalent::Find(1)}).root]++;
    }
    EXPECT_EQ(counts.size(), 3u);
    EXPECT_NEAR(counts[11], draws / 5, draws / 20);
    EXPECT_NEAR(counts[12], draws * 3 / 5, draws / 20);
    EXPECT_NEAR(counts[13], draws / 5, draws / 20);
}

TEST_F(RoleCreationTest, WithoutSpiritRootsTheRootIsZero)
{
    // The fixture has emptied the tables, so there is no row to draw from.
    EXPECT_EQ(CreateRole().root, 0);
}

TEST_F(RoleCreationTest, FortuneAndConstitutionShiftTheSpiritRootOdds)
{
    LoadRoleTables({{"RoleSpiritRoot", R"({"id":1,"basePro":1},{"id":2,"basePro":0,"physicalPro":1000})"},
                    {"RoleTalent", R"({"id":1,"attrType":[3],"attrValue":[5]})"}});
    // The talent gives 5 on kind 3, so the second row weighs 0 + 5 x 1000 = 5000 against 1 for the
    // first. Missing it even once in 100 draws is unlikely, and three misses are allowed.
    int second = 0;
    for (int i = 0; i < 100; ++i) {
        second += CreateRole(1, {RoleTalent::Find(1)}).root == 2 ? 1 : 0;
    }
    EXPECT_GE(second, 97);
}

TEST_F(RoleCreationTest, TalentOfferHoldsDistinctRowsPaddedWithEmptySlots)
{
    LoadRoleTables(
        {{"RoleTalent", R"({"id":1,"randomPro":100},{"id":2,"randomPro":100},{"id":3,"randomPro":150},
                                      {"id":4,"randomPro":0},{"id":5,"randomPro":-3})"}});
    for (int round = 0; round < 20; ++round) {
        // Starts with seven slots so that the call has to shrink the list to the five asked for.
        std::vector<RoleAttributes::TalentRow> offer{nullptr, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr};
        RoleTalentSelectHelper::SelectTalentData(5, offer);
        ASSERT_EQ(offer.size(), 5u);
        std::set<int32_t> ids;
        // Rows 4 and 5, with a randomPro of 0 and below, are not offered. The three others fill
        // the front in some order, and the two slots left over stay null.
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(offer[i], nullptr);
            ids.insert(offer[i]->id);
        }
        EXPECT_EQ(ids, (std::set<int32_t>{1, 2, 3}));
        EXPECT_EQ(offer[3], nullptr);
        EXPECT_EQ(offer[4], nullptr);
    }
}

TEST_F(RoleCreationTest, TalentOfferKeepsTheFirstTableItSaw)
{
    std::vector<RoleAttributes::TalentRow> offer;
    // This first call builds the helper's talent list from the still empty table. Loading rows
    // later does not rebuild it; only the fixture's SetUp resets it, so a case that wants offers
    // must load its talents before the first call.
    RoleTalentSelectHelper::SelectTalentData(3, offer);
    EXPECT_EQ(offer, (std::vector<RoleAttributes::TalentRow>{nullptr, nullptr, nullptr}));
    LoadRoleTables({{"RoleTalent", R"({"id":1,"randomPro":100})"}});
    RoleTalentSelectHelper::SelectTalentData(2, offer);
    EXPECT_EQ(offer, (std::vector<RoleAttributes::TalentRow>{nullptr, nullptr}));
}

TEST_F(RoleCreationTest, HeadImagesFitPartSexAndFaceScore)
{
    LoadRoleTables(
        {{"HeaderImage", R"({"id":1,"sex":0,"partId":0,"minFaceScore":0,"maxFaceScore":10,"weight":1},
                                       {"id":2,"sex":2,"partId":1,"minFaceScore":0,"maxFaceScore":10,"weight":1},
                                       {"id":3,"sex":1,"partId":1,"minFaceScore":5,"maxFaceScore":10,"weight":1},
                                       {"id":4,"sex":1,"partId":2,"minFaceScore":0,"maxFaceScore":10,"weight":0},
                                       {"id":5,"sex":1,"partId":2,"minFaceScore":0,"maxFaceScore":10,"weight":0})"}});
    // An id of 0 stands for no fitting row. Row 1 has sex 0 and fits both sexes, and the lower
    // face score bound is inclusive: 5 reaches row 3, while 3 does not. In part 2 both weights are
    // 0, and the last candidate, 5, is taken.
    const struct {
        int32_t part, faceScore, sex;
        int32_t id;
    } cases[] = {
        {0, 3, 1, 1}, {0, 3, 2, 1}, {0, 11, 1, 0}, {1, 3, 2, 2}, {1, 3, 1, 0},
        {1, 5, 1, 3}, {1, 5, 2, 2}, {2, 0, 1, 5},  {3, 0, 1, 0},
    };
    for (const auto& c : cases) {
        const HeaderImage* row = RoleAvatar::RandomFaceData(c.part, c.faceScore, c.sex);
        EXPECT_EQ(row == nullptr ? 0 : row->id, c.id) << c.part << "/" << c.faceScore << "/" << c.sex;
    }
    RoleAvatar avatar;
    // With face score 3 and sex 2, part 0 finds row 1 and part 1 finds row 2. Part 2 has rows for
    // sex 1 only, so it gets 0, as do the parts without rows.
    avatar.Init(3, 2);
    EXPECT_EQ(avatar.data, (std::array<int32_t, RoleAvatar::kPartNum>{1, 2, 0, 0, 0, 0, 0}));
}

TEST_F(RoleCreationTest, HeadImageWeightsShareTheDraws)
{
    // Weight 0 before a later candidate with the same cumulative entry is never chosen.
    LoadRoleTables({{"HeaderImage", R"({"id":1,"partId":0,"maxFaceScore":9,"weight":1},
                                       {"id":2,"partId":0,"maxFaceScore":9,"weight":0},
                                       {"id":3,"partId":0,"maxFaceScore":9,"weight":3})"}});
    // The running totals of the weights are 1, 1 and 4, so row 1 should get a quarter of the 2000
    // draws and row 3 the rest.
    std::map<int32_t, int> counts;
    for (int i = 0; i < 2000; ++i) {
        counts[RoleAvatar::RandomFaceData(0, 0, 1)->id]++;
    }
    EXPECT_EQ(counts[2], 0);
    EXPECT_NEAR(counts[1], 500, 100);
    EXPECT_NEAR(counts[3], 1500, 100);
}

TEST_F(RoleCreationTest, TheHeadPictureUsesTheTalentsAppearanceOnly)
{
    LoadRoleTables({{"HeaderImage", R"({"id":1,"partId":0,"minFaceScore":0,"maxFaceScore":2,"weight":1},
                                       {"id":2,"partId":0,"minFaceScore":3,"maxFaceScore":9,"weight":1})"},
                    {"RoleTalent", R"({"id":1,"attrType":[1],"attrValue":[4]})"}});
    // Without talents the appearance is 0, which falls in the range 0 to 2 of row 1. The talent's
    // 4 on kind 1 moves it into the range 3 to 9 of row 2.
    EXPECT_EQ(CreateRole(1).roleAvatar.data[0], 1);
    GameData& data = CreateRole(1, {RoleTalent::Find(1)});
    EXPECT_EQ(data.roleAvatar.data[0], 2);
    // A failed creation keeps the parts.
    data.InitRoleData("", "", 1, {});
    EXPECT_EQ(data.roleAvatar.data[0], 2);
}

TEST_F(RoleCreationTest, LivesAndMeritsArePersisted)
{
    for (int i = 0; i < 3; ++i) {
        CreateRole();
    }
    EXPECT_EQ(engine::SettingsStore::Instance().GetInt("loop"), 3);
    ASSERT_TRUE(Data().AddMerits(25));
    // A new process reads both back.
    GameData::ResetInstance();
    EXPECT_EQ(Data().GetAttrValue(AttrEntryShowType::role_loop), 3);
    EXPECT_EQ(Data().GetMerits(), 25);
    // The count continues from the stored 3 instead of starting at 1.
    CreateRole();
    EXPECT_EQ(engine::SettingsStore::Instance().GetInt("loop"), 4);
}

TEST_F(RoleCreationTest, VariablesStartFromTheirTemplates)
{
    LoadRoleTables(
        {{"VarTmpl", R"({"name":"次数","varType":1,"initValue":"3"},{"name":"宗门","varType":2})"}});
    GameData& data = CreateRole();
    ASSERT_NE(data.GetVarContext().GetVar("次数"), nullptr);
    EXPECT_EQ(data.GetVarContext().GetVar("次数")->IntValue(), 3);
    // Statements are separated by semicolons: the first takes the number from 3 to 7, the second
    // fills the text variable, and the third creates a variable that has no template. An absent
    // result means that they all ran.
    ASSERT_FALSE(data.GetVarContext().SetVars("次数+=4;宗门=青云;新=1").has_value());
    CreateRole();
    EXPECT_EQ(data.GetVarContext().GetVar("次数")->IntValue(), 3);
    // A text variable whose template has no initial value goes back to absent, not to an empty
    // string.
    EXPECT_EQ(data.GetVarContext().GetVar("宗门")->StrValue(), std::nullopt);
    // A statement-made variable stays, reset to 0.
    ASSERT_NE(data.GetVarContext().GetVar("新"), nullptr);
    EXPECT_EQ(data.GetVarContext().GetVar("新")->ValueString(), std::optional<std::string>("0"));
}

/*
 * Expands placeholders in braces against a role built by the fixture and compares the text that
 * comes out. Both fixtures load small string and role tables before creating the role, so that a
 * random draw has one or a few known outcomes. Expand then sends a text through TextFormator with
 * the fixture's role data, while some tests skip the formatter and call EscapeValue, AppendValue
 * or the variable context directly. Tests change the role's age, realm, sex, name or variables
 * through Data(), and the next expansion must show the change.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "role/TextFormator.h"
#include "tests/role/RoleTestFixture.h"

namespace {

// VAL_12 names the group itself and VAL_12_0 to VAL_12_8 are its members. The text is passed to
// LoadFromFile as it stands, in place of a path.
const char* const kConstants =
    "VAL_12:正道宗门\n"
    "VAL_12_0:青云门\nVAL_12_1:天音寺\nVAL_12_2:焚香谷\nVAL_12_3:合欢派\nVAL_12_4:鬼王宗\n"
    "VAL_12_5:万毒门\nVAL_12_6:长生堂\nVAL_12_7:天书院\nVAL_12_8:玄火坛\n";

// The members in the order of their VAL_12 index. The list tests rely on this order, so both
// tables must change together.
const std::vector<std::string> kGroup12 = {"青云门", "天音寺", "焚香谷", "合欢派", "鬼王宗",
                                           "万毒门", "长生堂", "天书院", "玄火坛"};

}  // namespace

class TextPlaceholderTest : public RoleTest {
protected:
    // One surname and one given name per sex leave a random name nothing to vary but the sex. The
    // tables are loaded before CreateRole so that the role's variables can start from VarTmpl, and
    // age and lastPointCount are set afterwards so that creation cannot overwrite them.
    void SetUp() override
    {
        RoleTest::SetUp();
        StringConfig::LoadFromFile(std::string(kConstants));
        LoadRoleTables(
            {{"RoleState", R"({"id":0,"stateName":"练气","breachProbability":2550})"},
             {"SurName", R"({"surName":"王"})"},
             {"MaleName", R"({"name":"强"})"},
             {"FemaleName", R"({"name":"芳"})"},
             {"VarTmpl",
              R"({"name":"宗门","varType":2,"initValue":"青云门"},{"name":"my","varType":1,"initValue":"8"})"}});
        CreateRole(1);
        Data().age = 17;
        Data().roleAttr.lastPointCount = 4;
    }

    std::string Expand(const std::string& text) { return formator.Format(text, &Data()); }

    TextFormator formator;
};

// A key that cannot be read keeps its braces, while a well-formed key for a missing constant, such
// as constantName_99, becomes empty text. 2550 reads as 25%, the half percent dropped. In
// VAR_my_var only the piece my names the variable. Names 1 to 3 take the surname from the table, 4
// to 6 the role's own surname 李, and 7 and 8 have none. In doubled braces only the inner pair is
// consumed.
TEST_F(TextPlaceholderTest, KeysOfEveryKind)
{
    const struct {
        std::string text;
        std::string expanded;
    } cases[] = {
        {"没有占位符", "没有占位符"},
        {"{att_102}", "17岁"},
        {"{att_106}", "25%"},
        {"{att_999}", "4"},
        {"{att_103}", "练气"},
        {"{att_202}", "李逍遥"},
        {"{att_x}{att}{foo_1}{att_}", "{att_x}{att}{foo_1}{att_}"},
        {"{attack_3}", "0"},
        {"{VAR_宗门}", "青云门"},
        {"{VARX_宗门}", "青云门"},
        {"{VAR_my_var}", "8"},
        {"{VAR_无}{VAR}", "{VAR_无}{VAR}"},
        {"{randomRoleName_1}", "王强"},
        {"{randomRoleName_2}", "王芳"},
        {"{randomRoleName_3}", "王芳"},
        {"{randomRoleName_4}", "李强"},
        {"{randomRoleName_5}", "李芳"},
        {"{randomRoleName_6}", "李芳"},
        {"{randomRoleName_7}", "强"},
        {"{randomRoleName_8}", "芳"},
        {"{constantName_12}", "正道宗门"},
        {"{constantName_99}", ""},
        {"{constantName_x}", "{constantName_x}"},
        {"{randomConstantValueList_12}", "[青云门,天音寺,焚香谷,合欢派,鬼王宗,万毒门,长生堂,天书院,玄火坛]"},
        {"{randomConstantValueList_12_0}", "[]"},
        {"{randomConstantValueList_12_x}{randomConstantValueList}",
         "{randomConstantValueList_12_x}{randomConstantValueList}"},
        {"{{att_102}}", "{17岁}"},
        {"{att 102}", "{att 102}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Expand(c.text), c.expanded) << c.text;
    }
}

// A missing, unreadable or out-of-range kind falls back to either sex. Comparing whole sets
// demands that both names turn up and that no third one does. If both sexes are equally likely, 60
// draws miss one of them with a chance of 2 in 2^60.
TEST_F(TextPlaceholderTest, RandomNamesOfEitherSex)
{
    std::set<std::string> names;
    for (int i = 0; i < 60; ++i) {
        names.insert(Expand("{randomRoleName}"));
        names.insert(Expand("{randomRoleName_abc}"));
        names.insert(Expand("{randomRoleName_9}"));
    }
    EXPECT_EQ(names, (std::set<std::string>{"王强", "王芳"}));
    // The other sex of a role without sex is either.
    Data().sex = 0;
    std::set<std::string> others;
    for (int i = 0; i < 60; ++i) {
        others.insert(Expand("{randomRoleName_6}"));
    }
    EXPECT_EQ(others, (std::set<std::string>{"李强", "李芳"}));
}

// The people drawn in a life never bear the role's given name (李逍遥), nor one a person of the
// life already bears, whatever the key.
class RandomPeopleNamesTest : public RoleTest {
protected:
    // 逍遥 stands in both name lists because it is the role's own given name and must be passed
    // over. 父亲 starts from a random name key, so creating the role already uses up one male name.
    void SetUp() override
    {
        RoleTest::SetUp();
        LoadRoleTables({{"RoleState", R"({"id":0,"stateName":"练气","breachProbability":2550})"},
                        {"SurName", R"({"surName":"王"})"},
                        {"MaleName", R"({"name":"逍遥"},{"name":"强"},{"name":"刚"})"},
                        {"FemaleName", R"({"name":"逍遥"},{"name":"芳"},{"name":"兰"})"},
                        {"VarTmpl", R"({"name":"父亲","varType":2,"initValue":"randomRoleName_4"},)"
                                    R"({"name":"仇敌","varType":2,"initValue":"无"},)"
                                    R"({"name":"好友","varType":3,"initValue":"[]"})"}});
        CreateRole(1);
    }

    std::string Expand(const std::string& text) { return formator.Format(text, &Data()); }

    TextFormator formator;
};

TEST_F(RandomPeopleNamesTest, DifferFromTheRoleAndFromEachOther)
{
    const std::string father = *Data().GetVarContext().GetVar("父亲")->StrValue();
    ASSERT_TRUE(father == "李强" || father == "李刚") << father;
    // With 逍遥 barred and the father's name taken, one of the three male names is left, which makes
    // the male draws below predictable. If the father is 李强, only 刚 remains.
    const std::string free = father == "李强" ? "刚" : "强";
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(Expand("{randomRoleName_1}"), "王" + free);
        EXPECT_EQ(Expand("{randomRoleName_4}"), "李" + free);
        EXPECT_EQ(Expand("{randomRoleName_7}"), free);
        EXPECT_NE(Expand("{randomRoleName_2}"), "王逍遥");
    }
    // A friend in a list and an enemy in a text variable take their names out too.
    ASSERT_FALSE(Data().GetVarContext().SetVar("好友+=王芳").has_value());
    // This takes the last free male name, so from here on only keys that draw a female name are
    // expanded. 芳 went to the friend, which leaves 兰.
    ASSERT_FALSE(Data().GetVarContext().SetVar("仇敌=王" + free).has_value());
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(Expand("{randomRoleName_3}"), "王兰");
        EXPECT_EQ(Expand("{randomRoleName_8}"), "兰");
    }
}

TEST_F(TextPlaceholderTest, RandomConstantsComeFromTheirGroup)
{
    const std::set<std::string> group(kGroup12.begin(), kGroup12.end());
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(group.count(Expand("{randomConstantValue_12}")));
        EXPECT_TRUE(group.count(Expand("{randomConstantValue_12_7}")));
        const std::string list = Expand("{randomConstantValueList_12_7}");
        const auto elements = GameVar::ParseStringArray(list);
        ASSERT_TRUE(elements.has_value()) << list;
        ASSERT_EQ(elements->size(), 7u);
        // Distinct members, in group order.
        size_t at = 0;
        for (std::string_view element : *elements) {
            // Each search starts just past the previous match, so a repeated or misplaced member
            // runs to the end and fails. After 天音寺 at index 1 the search resumes at 2, where 青云门
            // at index 0 can no longer be found.
            const auto found = std::find(kGroup12.begin() + static_cast<long>(at), kGroup12.end(), element);
            ASSERT_NE(found, kGroup12.end()) << list;
            at = static_cast<size_t>(found - kGroup12.begin()) + 1;
        }
    }
    EXPECT_EQ(Expand("{randomConstantValue_99}"), "");
}

TEST_F(TextPlaceholderTest, AnAbsentValueDisappears)
{
    // RoleState has a row for id 0 only, so realm 5 has no name. The key is known but has no
    // value, and its placeholder is removed instead of being left in the text.
    Data().realm = 5;
    EXPECT_EQ(Expand("境界:{att_103}!"), "境界:!");
    Data().GetVarContext().GetVar("宗门")->InitValue();
    // The assignment succeeds although its key yields no value, and the variable then expands to
    // nothing.
    ASSERT_EQ(Data().GetVarContext().GetVar("宗门")->SetValue("=", "att_103"), std::nullopt);
    EXPECT_EQ(Expand("[{VAR_宗门}]"), "[]");
}

// A result equal to the key is how an unresolved key is recognised, so a role named att_202 cannot
// be told from one. AppendValue reports false and leaves the buffer as it was.
TEST_F(TextPlaceholderTest, AValueThatReadsLikeItsKeyCountsAsUnresolved)
{
    Data().name = "att_202";
    std::string sb = "x";
    EXPECT_FALSE(Data().AppendValue("att_202", sb));
    EXPECT_EQ(sb, "x");
    EXPECT_EQ(Expand("{att_202}"), "{att_202}");
}

TEST_F(TextPlaceholderTest, AnAssignmentMayReadTheVariableItself)
{
    ASSERT_EQ(Data().GetVarContext().SetVar("宗门=VAR_宗门"), std::nullopt);
    EXPECT_EQ(Data().GetVarContext().GetVar("宗门")->StrValue(), std::optional<std::string>("青云门"));
    ASSERT_EQ(Data().GetVarContext().SetVar("列表=[VAR_宗门,att_102]"), std::nullopt);
    // The element a is added first, so VAR_列表 then reads [a] and the result is [a,[a]]. The
    // earlier elements 青云门 and 17岁 are gone by that time.
    ASSERT_EQ(Data().GetVarContext().SetVar("列表=[a,VAR_列表]"), std::nullopt);
    // The list is emptied before its elements are resolved.
    EXPECT_EQ(Data().GetVarContext().GetVar("列表")->ValueString(), std::optional<std::string>("[a,[a]]"));
}

// A doubled separator leaves an empty piece, so att__102 is no key and comes back unchanged, as
// plain and empty text do. nullopt is kept for a known key without a value, here realm 9, which
// has no RoleState row.
TEST_F(TextPlaceholderTest, KeysGivenDirectlyMayUseHashAndDashSeparators)
{
    EXPECT_EQ(Data().EscapeValue("att#102"), std::optional<std::string>("17岁"));
    EXPECT_EQ(Data().EscapeValue("att-102"), std::optional<std::string>("17岁"));
    EXPECT_EQ(Data().EscapeValue("att__102"), std::optional<std::string>("att__102"));
    EXPECT_EQ(Data().EscapeValue("constantName#12"), std::optional<std::string>("正道宗门"));
    EXPECT_EQ(Data().EscapeValue("randomConstantValueList-12-0"), std::optional<std::string>("[]"));
    EXPECT_EQ(Data().EscapeValue("青云门"), std::optional<std::string>("青云门"));
    EXPECT_EQ(Data().EscapeValue(""), std::optional<std::string>(""));
    Data().realm = 9;
    EXPECT_EQ(Data().EscapeValue("att_103"), std::nullopt);
}

TEST_F(TextPlaceholderTest, TheMainScreenPrefixAndANewLifesValues)
{
    EXPECT_EQ(formator.Format("无", &Data(), "<sprite=165/>"), "<sprite=165/>无");
    const std::string summary = "{att_202},享年{att_102}";
    EXPECT_EQ(formator.Format(summary, &Data()), "李逍遥,享年17岁");
    // Starting a new life on the same role data replaces the name and puts the age back to 1, so
    // the same summary text gives new values.
    ASSERT_FALSE(Data().InitRoleData("张", "三", 1, {}).has_value());
    EXPECT_EQ(formator.Format(summary, &Data()), "张三,享年1岁");
}

TEST_F(TextPlaceholderTest, AStatementReadsTheVariableItsKeyNamesEachTimeItRuns)
{
    GameVarContext& vars = Data().GetVarContext();
    // The statement is read once: its first run meets no variable 后来, its second the one
    // made in between.
    const std::string statement = "读=VAR_后来";
    ASSERT_EQ(vars.SetVars(statement), std::nullopt);
    EXPECT_EQ(vars.GetVar("读")->ValueString(), std::optional<std::string>("VAR_后来"));
    ASSERT_EQ(vars.SetVar("后来=5"), std::nullopt);
    // Only the reading of the statement may be reused, not the value it found. Were the first
    // result kept, 读 would receive the text VAR_后来 again instead of 5.
    ASSERT_EQ(vars.SetVars(statement), std::nullopt);
    EXPECT_EQ(vars.GetVar("读")->ValueString(), std::optional<std::string>("5"));
}

// VAR#my_x is cut at both separators, so the name is my and x is ignored. A key with no name, or
// with the name of no variable, is assigned as its own text.
TEST_F(TextPlaceholderTest, AVariableKeyNamesThePieceAfterItsFirstSeparator)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"VAR_my", "8"}, {"VAR#my", "8"},  {"VAR#my_x", "8"},    {"VARx_my", "8"},
        {"VAR", "VAR"},  {"VAR_", "VAR_"}, {"VAR_无", "VAR_无"},
    };
    // A fresh variable for each key: an automatic variable keeps the kind its first value gave it.
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& [key, value] = cases[i];
        const std::string name = "读" + std::to_string(i);
        ASSERT_EQ(Data().GetVarContext().SetVar(name + "=" + key), std::nullopt) << key;
        EXPECT_EQ(Data().GetVarContext().GetVar(name)->ValueString(), std::optional<std::string>(value))
            << key;
    }
}

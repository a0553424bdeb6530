// Random names from the three name tables.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "config/tables/ConfigDataTools.h"
#include "config/tables/FemaleName.h"
#include "config/tables/MaleName.h"
#include "config/tables/SurName.h"
#include "tests/config/FixtureProvider.h"

using namespace config::export_::excel;

namespace {

void LoadNames(const std::string& surnames, const std::string& male, const std::string& female)
{
    FixtureProvider provider;
    provider.files["SurName"] = surnames;
    provider.files["MaleName"] = male;
    provider.files["FemaleName"] = female;
    SurName::LoadConfigs(provider);
    MaleName::LoadConfigs(provider);
    FemaleName::LoadConfigs(provider);
}

// The text of a shipped table file.
std::string ShippedTable(const std::string& name)
{
    std::ifstream in(std::string(LOTUS_SOURCE_DIR) + "/resources/configs/" + name + ".json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(ConfigDataToolsTest, EmptyTablesGiveEmptyNames)
{
    LoadNames("", "", "");
    EXPECT_EQ(ConfigDataTools::RandomSurname(), "");
    for (int sex : {0, 1, 2, 5}) {
        EXPECT_EQ(ConfigDataTools::RandomShortName(sex), "");
        EXPECT_EQ(ConfigDataTools::RandomFullName(sex), "");
    }
}

TEST(ConfigDataToolsTest, SexChoosesTheGivenNameTable)
{
    LoadNames(R"({"data": [{"surName": "李"}]})", R"({"data": [{"name": "男"}]})",
              R"({"data": [{"name": "女"}]})");
    EXPECT_EQ(ConfigDataTools::RandomShortName(1), "男");
    EXPECT_EQ(ConfigDataTools::RandomShortName(2), "女");
    EXPECT_EQ(ConfigDataTools::RandomFullName(1), "李男");
    EXPECT_EQ(ConfigDataTools::RandomFullName(2), "李女");
}

TEST(ConfigDataToolsTest, AnyOtherSexDrawsBothTablesAtEvenOdds)
{
    LoadNames("", R"({"data": [{"name": "男"}]})", R"({"data": [{"name": "女"}]})");
    for (int sex : {0, 5}) {
        int female = 0;
        const int draws = 4000;
        for (int i = 0; i < draws; ++i) {
            female += ConfigDataTools::RandomShortName(sex) == "女" ? 1 : 0;
        }
        // Even odds: far inside [1700, 2300] for any fair generator.
        EXPECT_GT(female, 1700) << sex;
        EXPECT_LT(female, 2300) << sex;
    }
}

TEST(ConfigDataToolsTest, SurnamesAreDrawnFromEveryRow)
{
    LoadNames(R"({"data": [{"surName": "李"}, {"surName": "王"}, {}]})", "", "");
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) {
        seen.insert(ConfigDataTools::RandomSurname());
    }
    // A row without a surname gives the empty text.
    EXPECT_EQ(seen, (std::set<std::string>{"李", "王", ""}));
}

TEST(ConfigDataToolsTest, RandomSexKeepsAChosenSexAndDrawsEitherOtherwise)
{
    for (int sex : {1, 2}) {
        EXPECT_EQ(ConfigDataTools::RandomSex(sex), sex);
    }
    for (int sex : {0, 5}) {
        std::set<int32_t> drawn;
        for (int i = 0; i < 100; ++i) {
            drawn.insert(ConfigDataTools::RandomSex(sex));
        }
        EXPECT_EQ(drawn, (std::set<int32_t>{1, 2})) << sex;
    }
}

// The shipped given names: the two lists share no name, every draw for a sex is a name of that
// sex's list, and no name carries a character that marks the other sex (a 公 or 伯 among the
// women, a 娘 or 婉 among the men).
TEST(ConfigDataToolsTest, ShippedGivenNamesFitTheSexTheyAreDrawnFor)
{
    LoadNames(ShippedTable("SurName"), ShippedTable("MaleName"), ShippedTable("FemaleName"));
    ASSERT_FALSE(MaleName::IsConfigsEmpty());
    ASSERT_FALSE(FemaleName::IsConfigsEmpty());
    const auto listed = [](const auto& rows) {
        std::set<std::string> names;
        for (const auto& row : rows) {
            names.insert(row->name.value_or(""));
        }
        return names;
    };
    const std::set<std::string> male = listed(MaleName::configs);
    const std::set<std::string> female = listed(FemaleName::configs);
    for (const std::string& given : male) {
        EXPECT_FALSE(female.contains(given)) << given << " is in both lists";
    }
    const struct {
        int32_t sex;
        std::string otherMarks;
    } cases[] = {
        {1, "娘妹娣婉媛姝妍婧娥嫣娟婵婷妮丫莲荷蝶瑶翠花钗黛菡萱芷"},
        {2, "郎公伯仲叔季柱壮牛虎狗雄刚强勇毅彪汉山石铁"},
    };
    for (const auto& c : cases) {
        std::set<std::string> drawn;
        for (int i = 0; i < 3000; ++i) {
            drawn.insert(ConfigDataTools::RandomShortName(c.sex));
        }
        for (const std::string& given : drawn) {
            EXPECT_TRUE((c.sex == 1 ? male : female).contains(given)) << given;
            for (size_t at = 0; at < c.otherMarks.size(); at += 3) {
                EXPECT_EQ(given.find(c.otherMarks.substr(at, 3)), std::string::npos)
                    << given << " drawn for sex " << c.sex;
            }
        }
        // Every row of the list comes up (the lists hold fewer than a hundred names).
        EXPECT_EQ(drawn.size(), (c.sex == 1 ? male : female).size());
    }
}

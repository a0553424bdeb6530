// Random names from the three name tables.
#include <gtest/gtest.h>

#include <set>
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

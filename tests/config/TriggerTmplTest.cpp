// The listed table pattern, shown on TriggerTmpl: file order, repeated rows, Find by
// condition, merging and reloading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/tables/TriggerTmpl.h"
#include "tests/config/FixtureProvider.h"

using config::export_::excel::TriggerTmpl;

namespace {

// Ids in table order with repeats kept, so one comparison checks the number of rows, their order
// and any duplicates.
std::vector<int32_t> Groups()
{
    std::vector<int32_t> groups;
    for (const auto& row : TriggerTmpl::configs) {
        groups.push_back(row->eventGroupId);
    }
    return groups;
}

}  // namespace

TEST(TriggerTmplTest, ReadsRowsInFileOrder)
{
    TriggerTmpl::LoadConfigs(std::string(LOTUS_SOURCE_DIR) + "/tests/config/fixtures/first");
    // ASSERT stops the test here on a mismatch, because the lines below index rows 0 and 1
    // directly.
    ASSERT_EQ(Groups(), (std::vector<int32_t>{100, 101}));
    const TriggerTmpl& birth = *TriggerTmpl::configs[0];
    EXPECT_EQ(birth.minState, 0);
    EXPECT_EQ(birth.maxState, 2);
    EXPECT_EQ(birth.ageMin, 1);
    EXPECT_EQ(birth.ageMax, 10);
    EXPECT_EQ(birth.pro, 10000);
    EXPECT_EQ(birth.proAdd, (std::vector<int32_t>{1, 20}));
    EXPECT_EQ(birth.triggerTime, 3);
    // A row without this list holds an absent value, not an empty vector.
    EXPECT_FALSE(TriggerTmpl::configs[1]->proAdd.has_value());
}

TEST(TriggerTmplTest, AddingKeepsEveryRowAndLoadingStartsAfresh)
{
    FixtureProvider provider;
    provider.files["TriggerTmpl"] = R"({"data": [{"eventGroupId": 1}, {"eventGroupId": 1}]})";
    TriggerTmpl::LoadConfigs(provider);
    // Two loaded rows plus two added ones make four, although all share one id: rows are not
    // merged by id. The next LoadConfigs drops all four before reading its two.
    TriggerTmpl::AddConfigsByJson(provider.files["TriggerTmpl"]);
    EXPECT_EQ(Groups(), (std::vector<int32_t>{1, 1, 1, 1}));

    TriggerTmpl::LoadConfigs(provider);
    EXPECT_EQ(Groups(), (std::vector<int32_t>{1, 1}));
}

TEST(TriggerTmplTest, FindGivesTheFirstMatchingRow)
{
    // Loading from a provider without files empties the table, so the two rows added next are the
    // only ones.
    TriggerTmpl::LoadConfigs(FixtureProvider{});
    TriggerTmpl::AddConfigsByJson(
        R"({"data": [{"eventGroupId": 1, "pro": 5}, {"eventGroupId": 2, "pro": 5}]})");
    // Both rows match, so the result shows that the search runs in file order.
    const auto found = TriggerTmpl::Find([](const TriggerTmpl& row) { return row.pro == 5; });
    ASSERT_TRUE(found);
    EXPECT_EQ(found->eventGroupId, 1);
    EXPECT_FALSE(TriggerTmpl::Find([](const TriggerTmpl& row) { return row.pro == 6; }));
    // A null condition finds nothing and is not called.
    EXPECT_FALSE(TriggerTmpl::Find(nullptr));

    std::vector<TriggerTmpl::RowPtr> all;
    TriggerTmpl::FindAll([](const TriggerTmpl&) { return true; }, all);
    EXPECT_EQ(all.size(), 2u);
}

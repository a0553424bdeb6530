// The keyed table pattern, shown on EventTmpl: order, replacement, zero values, unknown
// members, reloads and the lookups.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "config/tables/EventTmpl.h"
#include "tests/config/FixtureProvider.h"

using config::export_::excel::EventTmpl;

namespace {

const std::string kFixtures = std::string(LOTUS_SOURCE_DIR) + "/tests/config/fixtures";

// The ids are listed in table order, which the tests below compare along with the contents.
std::vector<int32_t> Ids()
{
    std::vector<int32_t> ids;
    for (const auto& row : EventTmpl::configs) {
        ids.push_back(row->id);
    }
    return ids;
}

}  // namespace

// The fixture has two rows with id 7. The later one replaces the whole earlier row but keeps its
// position, so 7 still comes first.
TEST(EventTmplTest, ReplacedRowTakesTheEarlierRowsPlace)
{
    EventTmpl::LoadConfigs(kFixtures + "/first");
    EXPECT_EQ(Ids(), (std::vector<int32_t>{7, 2, 9}));
    const auto& seven = EventTmpl::Find(7);
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->eventGroupId, 101);
    EXPECT_EQ(seven->desc, "replacement of seven");
    // The replacing row names no reward: nothing of the first row's is left.
    EXPECT_EQ(seven->rewardTalent, 0);
    EXPECT_FALSE(seven->rewardAttr.has_value());
}

// Members missing from a row get 0 for numbers and an absent value for texts and lists. Unknown
// members such as "notAField" are ignored.
TEST(EventTmplTest, ReadsEveryMemberAndKeepsZeroValuesForTheOthers)
{
    // The table is static and shared by all tests, so it is emptied by loading from a provider
    // that has no files.
    EventTmpl::LoadConfigs(FixtureProvider{});
    EventTmpl::AddConfigsByJson(R"({"data": [
        {"id": 1, "eventGroupId": 2, "nextEventGroupId": 3, "eventGroupIdWeight": 4, "desc": "d",
         "rewardTalent": 5, "rewardAttr": [1, 0, -6], "changeVar": "c", "header": "h", "varCdt": "v",
         "attrCdt": [7, 8, 9], "talentCdt": [], "notAField": 12},
        {"id": 2}]})");
    const EventTmpl& full = *EventTmpl::Find(1);
    EXPECT_EQ(full.eventGroupId, 2);
    EXPECT_EQ(full.nextEventGroupId, 3);
    EXPECT_EQ(full.eventGroupIdWeight, 4);
    EXPECT_EQ(full.desc, "d");
    EXPECT_EQ(full.rewardTalent, 5);
    EXPECT_EQ(full.rewardAttr, (std::vector<int32_t>{1, 0, -6}));
    EXPECT_EQ(full.changeVar, "c");
    EXPECT_EQ(full.header, "h");
    EXPECT_EQ(full.varCdt, "v");
    EXPECT_EQ(full.attrCdt, (std::vector<int32_t>{7, 8, 9}));
    // An empty list in the JSON is a present, empty vector, which differs from the absent value of
    // a list that is not named.
    EXPECT_EQ(full.talentCdt, std::vector<int32_t>{});

    const EventTmpl& bare = *EventTmpl::Find(2);
    EXPECT_EQ(bare.eventGroupId, 0);
    EXPECT_EQ(bare.eventGroupIdWeight, 0);
    EXPECT_FALSE(bare.desc.has_value());
    EXPECT_FALSE(bare.header.has_value());
    EXPECT_FALSE(bare.rewardAttr.has_value());
    EXPECT_FALSE(bare.talentCdt.has_value());
}

TEST(EventTmplTest, LoadReplacesTheTableWhileAddMergesIntoIt)
{
    EventTmpl::LoadConfigs(kFixtures + "/first");
    EventTmpl::LoadConfigs(kFixtures + "/second");
    EXPECT_EQ(Ids(), (std::vector<int32_t>{50}));

    EventTmpl::AddConfigsByJson(R"({"data": [{"id": 2, "desc": "two"}, {"id": 50, "desc": "later"}]})");
    // Id 50 is already in the table and is replaced in place, while the new id 2 goes to the end,
    // although the added text names 2 first.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{50, 2}));
    EXPECT_EQ(EventTmpl::Find(50)->desc, "later");
}

// Loading always starts from an empty table, so an empty text from a provider leaves no rows.
// Adding the same empty text changes nothing.
TEST(EventTmplTest, AbsentOrEmptyTextsLeaveTheTableAsItIs)
{
    FixtureProvider provider;
    provider.files["EventTmpl"] = "";
    EventTmpl::LoadConfigs(kFixtures + "/first");
    EventTmpl::LoadConfigs(provider);
    EXPECT_TRUE(EventTmpl::IsConfigsEmpty());

    provider.files["EventTmpl"] = R"({"data": [{"id": 4}]})";
    EventTmpl::LoadConfigs(provider);
    EventTmpl::AddConfigsByJson(std::nullopt);
    EventTmpl::AddConfigsByJson(std::string());
    // A document without "data", or with a null one, counts as having no rows and is not an error.
    EventTmpl::AddConfigsByJson(R"({"rows": []})");
    EventTmpl::AddConfigsByJson(R"({"data": null})");
    EXPECT_EQ(Ids(), (std::vector<int32_t>{4}));
    EXPECT_FALSE(EventTmpl::IsConfigsEmpty());
}

// Most cases put a valid row with id 1 before the bad one. The table must still be empty
// afterwards, so all rows have to be parsed before the first is stored.
TEST(EventTmplTest, MalformedTextsThrowAndAddNothing)
{
    const std::vector<std::string> cases{
        "{\"data\": [",                                  // not JSON
        "[1, 2]",                                        // not an object
        R"({"data": [{"id": 1}, 5]})",                   // a row that is not an object
        R"({"data": [{"id": 1}, {"id": "2"}]})",         // a text where a number belongs
        R"({"data": [{"id": 1}, {"id": 3000000000}]})",  // outside 32 bits
        R"({"data": [{"id": 1}, {"id": 1.5}]})",         // not a whole number
        R"({"data": [{"id": 1}, {"desc": 3}]})",         // a number where a text belongs
        R"({"data": [{"id": 1}, {"attrCdt": [1, "x"]}]})",
    };
    for (const std::string& text : cases) {
        EventTmpl::LoadConfigs(FixtureProvider{});
        EXPECT_THROW(EventTmpl::AddConfigsByJson(text), std::runtime_error) << text;
        EXPECT_TRUE(EventTmpl::IsConfigsEmpty()) << text;
    }
}

// A missing file is an error when loading by folder path, whereas a provider that lacks the file
// just gives an empty table.
TEST(EventTmplTest, LoadingFromAFolderWithoutTheFileThrows)
{
    EXPECT_THROW(EventTmpl::LoadConfigs(kFixtures + "/missing"), std::runtime_error);
}

TEST(EventTmplTest, FindAllAppendsMatchesInTableOrder)
{
    EventTmpl::LoadConfigs(kFixtures + "/first");
    std::vector<EventTmpl::RowPtr> found{EventTmpl::Find(9)};
    // Matches are appended without clearing the vector, so the row with id 9 stays first and 7 and
    // 2 follow in table order.
    EventTmpl::FindAll([](const EventTmpl& row) { return row.id != 9; }, found);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->id, 9);
    EXPECT_EQ(found[1]->id, 7);
    EXPECT_EQ(found[2]->id, 2);

    // A null predicate adds nothing and does not throw.
    EventTmpl::FindAll(nullptr, found);
    EXPECT_EQ(found.size(), 3u);
    EXPECT_FALSE(EventTmpl::Find(12345));
}

TEST(EventTmplTest, ARowKeptAcrossAReloadStaysTheOldRow)
{
    EventTmpl::LoadConfigs(kFixtures + "/first");
    // The pointer is copied and must stay usable after the reload drops id 2 from the table. A
    // reload therefore may not free or rewrite rows that a caller still holds.
    const EventTmpl::RowPtr kept = EventTmpl::Find(2);
    EventTmpl::LoadConfigs(kFixtures + "/second");
    EXPECT_FALSE(EventTmpl::Find(2));
    EXPECT_EQ(kept->desc, "second");
}

/*
 * Exercises RoleAttributes directly rather than through GameData, with talent rows built in memory
 * or loaded with LoadRoleTables. Two ledgers are checked side by side: the points left to
 * allocate, and the value of an attribute, which is the sum of its allocated, talent and reward
 * points. Init has to run first, because it sets the point budget and the talent list that the
 * later calls work on.
 */
#include <gtest/gtest.h>

#include "config/tables/RoleTalent.h"
#include "role/RoleAttributes.h"
#include "tests/role/RoleTestFixture.h"

using config::export_::excel::RoleTalent;

namespace {

// The two lists are parallel: the value at position i belongs to the kind at position i. Their
// lengths may differ, which one case below relies on.
RoleAttributes::TalentRow Talent(int32_t id, std::vector<int32_t> types, std::vector<int32_t> values)
{
    RoleTalent row;
    row.id = id;
    row.attrType = std::move(types);
    row.attrValue = std::move(values);
    return std::make_shared<const RoleTalent>(std::move(row));
}

}  // namespace

class RoleAttributesTest : public RoleTest {};

TEST_F(RoleAttributesTest, TalentsAdjustTheAllocationPoints)
{
    // The budget is 10 plus whatever the talents hold under kind 999, so the fourth case gives 10
    // + 2 + 1 - 4 = 9. Kind 4 is an ordinary attribute and leaves the budget at 10.
    const struct {
        std::vector<RoleAttributes::TalentRow> talents;
        int32_t points;
    } cases[] = {
        {{}, 10},
        {{Talent(1, {999}, {3})}, 13},
        {{Talent(1, {999}, {-2})}, 8},
        {{Talent(1, {999, 999}, {2, 1}), Talent(2, {999}, {-4})}, 9},
        {{Talent(1, {4}, {3})}, 10},
    };
    for (const auto& c : cases) {
        RoleAttributes attrs;
        attrs.Init(c.talents);
        EXPECT_EQ(attrs.lastPointCount, c.points);
        EXPECT_EQ(attrs.talents.size(), c.talents.size());
    }
}

TEST_F(RoleAttributesTest, TalentPointsAddUpPerKindAndValueIsTheSumOfSources)
{
    RoleAttributes attrs;
    attrs.Init({Talent(1, {4, 3, 4}, {2, 5, 1}), Talent(2, {4}, {-1}), Talent(3, {7, 8}, {100})});
    // Kind 4 occurs twice in the first talent and once in the second: 2 + 1 - 1 = 2.
    EXPECT_EQ(attrs.GetTalentAttrValue(4), 2);
    EXPECT_EQ(attrs.GetTalentAttrValue(3), 5);
    // A kind without a value at its position gets nothing.
    EXPECT_EQ(attrs.GetTalentAttrValue(7), 100);
    EXPECT_EQ(attrs.GetTalentAttrValue(8), 0);
    ASSERT_TRUE(attrs.AddInitAttrPoint(4, 1));
    attrs.AddRewardAttPoint(4, 10);
    attrs.AddRewardAttPoint(4, 5);
    EXPECT_EQ(attrs.GetRewardAttPoint(4), 15);
    EXPECT_EQ(attrs.GetAttrValue(4), 1 + 2 + 15);
    // Setting replaces the 15 gathered so far instead of adding to it, and a reward may be
    // negative.
    attrs.SetRewardAttPoint(4, -3);
    EXPECT_EQ(attrs.GetAttrValue(4), 1 + 2 - 3);
    EXPECT_EQ(attrs.GetAttrValue(2), 0);
}

TEST_F(RoleAttributesTest, AllocationIsRefusedOutsideTheAttributeRangeOrBeyondThePointsLeft)
{
    // Kinds 1 to 9 take points. 999 changes the budget when a talent carries it, but is refused
    // here like 0 or 10.
    const struct {
        int32_t left;
        int32_t kind;
        bool accepted;
    } cases[] = {
        {0, 6, false}, {1, 6, true}, {5, 10, false}, {5, 0, false},   {5, -1, false},
        {5, 5, true},  {5, 1, true}, {5, 9, true},   {5, 999, false},
    };
    for (const auto& c : cases) {
        RoleAttributes attrs;
        attrs.Init({});
        // Must follow Init, which would put the budget back to 10.
        attrs.lastPointCount = c.left;
        EXPECT_EQ(attrs.AddInitAttrPoint(c.kind, 1), c.accepted) << c.kind << " with " << c.left;
        // A refusal may change neither ledger; reading a kind outside the range gives 0.
        EXPECT_EQ(attrs.lastPointCount, c.accepted ? c.left - 1 : c.left);
        EXPECT_EQ(attrs.GetInitAttrValue(c.kind), c.accepted ? 1 : 0);
    }
}

TEST_F(RoleAttributesTest, OnlyAllocatedPointsCanBeTakenBack)
{
    RoleAttributes attrs;
    attrs.Init({Talent(1, {3}, {4})});
    // The 4 points on kind 3 come from the talent, so nothing has been allocated that could be
    // returned.
    EXPECT_FALSE(attrs.ReduceInitAttrPoint(3, 1));
    ASSERT_TRUE(attrs.AddInitAttrPoint(3, 1));
    EXPECT_EQ(attrs.lastPointCount, 9);
    // Asking for more than was allocated is refused as a whole, not cut down to 1, so the next
    // call still finds its point.
    EXPECT_FALSE(attrs.ReduceInitAttrPoint(3, 2));
    EXPECT_TRUE(attrs.ReduceInitAttrPoint(3, 1));
    EXPECT_EQ(attrs.lastPointCount, 10);
    EXPECT_EQ(attrs.GetAttrValue(3), 4);
    // The entry stays at 0 and can be taken back no further.
    EXPECT_FALSE(attrs.ReduceInitAttrPoint(3, 1));
    EXPECT_FALSE(attrs.ReduceInitAttrPoint(10, 0));
}

TEST_F(RoleAttributesTest, TalentsGainedDuringLifeCountForConditionsButAddNoPoints)
{
    LoadRoleTables({{"RoleTalent", R"({"id":7,"name":"剑心","attrType":[6],"attrValue":[5]})"}});
    RoleAttributes attrs;
    attrs.Init({});
    EXPECT_FALSE(attrs.ExistedTalent(7));
    attrs.AddTalent(7);
    attrs.AddTalent(7);
    attrs.AddTalent(8);
    EXPECT_TRUE(attrs.ExistedTalent(7));
    EXPECT_FALSE(attrs.ExistedTalent(8));
    // The list keeps duplicates: 7 is in it twice, while 8 has no table row and is not added.
    EXPECT_EQ(attrs.talents.size(), 2u);
    EXPECT_EQ(attrs.GetAttrValue(6), 0);
}

TEST_F(RoleAttributesTest, ClearForgetsEverything)
{
    RoleAttributes attrs;
    attrs.Init({Talent(1, {4}, {2})});
    attrs.AddInitAttrPoint(4, 1);
    attrs.AddRewardAttPoint(4, 1);
    attrs.Clear();
    // Clear leaves 0 points, not the 10 that Init gives.
    EXPECT_EQ(attrs.lastPointCount, 0);
    EXPECT_EQ(attrs.GetAttrValue(4), 0);
    EXPECT_TRUE(attrs.talents.empty());
    EXPECT_FALSE(attrs.ExistedTalent(1));
}

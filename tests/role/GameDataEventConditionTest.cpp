/*
 * Checks the parts of GameData that decide whether an event may happen and what it changes.
 * Attribute and talent conditions arrive as flat integer lists, read in groups of three or two,
 * and variable conditions and changes arrive as small text expressions. The tests fill a template
 * by hand, put the role in a known state and call the matcher directly. A list of the wrong length
 * or an unknown operator throws, while a failed variable statement is reported through the return
 * value.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "config/tables/EventTmpl.h"
#include "config/tables/TriggerTmpl.h"
#include "tests/role/RoleTestFixture.h"

using config::export_::excel::EventTmpl;
using config::export_::excel::TriggerTmpl;

namespace {

// Leaves the event's other fields at their defaults, so the attribute list alone decides the
// outcome.
EventTmpl WithAttrCdt(std::optional<std::vector<int32_t>> triples)
{
    EventTmpl evt;
    evt.attrCdt = std::move(triples);
    return evt;
}

EventTmpl WithTalentCdt(std::optional<std::vector<int32_t>> pairs)
{
    EventTmpl evt;
    evt.talentCdt = std::move(pairs);
    return evt;
}

}  // namespace

class GameDataEventConditionTest : public RoleTest {};

// A triple is kind, operator, operand, and all triples must hold; an absent or empty list holds.
// With the value 5, operator 2 rejects 5 but accepts 6, so it is strict, while operator 4 accepts
// 5. Kind 108 has no number and is compared as -1.
TEST_F(GameDataEventConditionTest, AttributeTriplesCompareTheCurrentValue)
{
    GameData& data = CreateRole();
    data.age = 16;
    data.SetAttrValue(AttrEntryShowType::attr_qiyun, 5);
    const struct {
        std::optional<std::vector<int32_t>> triples;
        bool holds;
    } cases[] = {
        {std::nullopt, true},
        {std::vector<int32_t>{}, true},
        {std::vector<int32_t>{102, 3, 16}, true},
        {std::vector<int32_t>{102, 3, 17}, false},
        {std::vector<int32_t>{102, 0, 16, 4, 1, 4}, true},
        {std::vector<int32_t>{102, 0, 16, 4, 2, 5}, false},
        {std::vector<int32_t>{4, 4, 5, 4, 2, 6}, true},
        {std::vector<int32_t>{108, 0, -1}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(data.MatchAttrCondition(WithAttrCdt(c.triples)), c.holds);
    }
}

TEST_F(GameDataEventConditionTest, MalformedConditionsAreConfigurationErrors)
{
    GameData& data = CreateRole();
    const auto message = [](const auto& call) {
        try {
            call();
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("<none>");
    };
    EXPECT_EQ(message([&] {
                  data.MatchAttrCondition(WithAttrCdt(std::vector<int32_t>{102, 3, 16, 4}));
              }),
              "触发器模板 属性条件配置错误!");
    EXPECT_EQ(message([&] { data.MatchAttrCondition(102, 5, 1); }), "cdtType error! 5");
    EXPECT_EQ(message([&] { data.MatchTalentCondition(WithTalentCdt(std::vector<int32_t>{1})); }),
              "触发器模板 天赋条件配置错误!");
    TriggerTmpl trigger;
    trigger.proAdd = std::vector<int32_t>{4, 10, 3};
    EXPECT_EQ(message([&] { data.GetTriggerProbabilityAdd(trigger); }), "触发器模板 事件概率加成配置错误!");
}

// A pair is a flag and a talent id: 1 requires the talent, 0 forbids it. Flags 2 and 7 have no
// effect, whether the role lacks the talent (5) or owns it (3).
TEST_F(GameDataEventConditionTest, TalentPairsRequireOrForbid)
{
    LoadRoleTables({{"RoleTalent", R"({"id":3},{"id":5})"}});
    GameData& data = CreateRole();
    data.roleAttr.AddTalent(3);
    const struct {
        std::optional<std::vector<int32_t>> pairs;
        bool holds;
    } cases[] = {
        {std::nullopt, true},
        {std::vector<int32_t>{1, 3, 0, 5}, true},
        {std::vector<int32_t>{1, 5}, false},
        {std::vector<int32_t>{0, 3}, false},
        {std::vector<int32_t>{2, 5, 7, 3}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(data.MatchTalentCondition(WithTalentCdt(c.pairs)), c.holds);
    }
}

TEST_F(GameDataEventConditionTest, TriggerBonusCountsAttributePointsOnly)
{
    GameData& data = CreateRole();
    data.SetAttrValue(AttrEntryShowType::attr_qiyun, 7);
    data.age = 30;
    TriggerTmpl trigger;
    EXPECT_EQ(data.GetTriggerProbabilityAdd(trigger), 0);
    // Pairs of attribute kind and factor: 7 points times 10 gives 70.
    trigger.proAdd = std::vector<int32_t>{4, 10};
    EXPECT_EQ(data.GetTriggerProbabilityAdd(trigger), 70);
    // Role values such as the age count as 0 here.
    trigger.proAdd = std::vector<int32_t>{4, 10, 102, 100, 4, -1};
    // Repeated kinds add up and factors may be negative: 70 + 0 - 7 = 63. Counting the age of 30
    // would have added 3000.
    EXPECT_EQ(data.GetTriggerProbabilityAdd(trigger), 63);
}

TEST_F(GameDataEventConditionTest, VariableConditionsAndStatementsOfAnEvent)
{
    GameData& data = CreateRole();
    EventTmpl evt;
    EXPECT_TRUE(data.MatchVarCondition(evt));
    evt.changeVar = "奇遇+=1;出身=猎户";
    // Statements are split at the semicolon, and std::nullopt means all were applied. This must
    // run before the conditions below, which read the variables it sets.
    EXPECT_EQ(data.SetVarsValue(evt), std::nullopt);
    evt.varCdt = "出身==猎户&&奇遇>=1";
    EXPECT_TRUE(data.MatchVarCondition(evt));
    evt.varCdt = "出身==农户";
    EXPECT_FALSE(data.MatchVarCondition(evt));
    evt.changeVar = "奇遇+=x";
    // On failure the result is the offending statement followed by the reason in brackets.
    EXPECT_EQ(data.SetVarsValue(evt), std::optional<std::string>("奇遇+=x[值[x]转换整形失败!]"));
}

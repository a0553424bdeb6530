/*
 * Checks how a group of events picks one of its rows: which rows are eligible, how weights turn a
 * random draw into a choice, and what is logged or thrown on the way. The tests load an event
 * table, call Born before selecting, and then ask the GameEventHelper singleton for a group or a
 * selection. Expected results come from fixed tables, from a copy of the group's generator that
 * replays its draws, or from the role's own condition tests. The helper, the role data and the log
 * capture are shared within a test, so the order of loads, state changes and log checks matters.
 */
#include "events/GameEventGroup.h"

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/events/EventWorld.h"

namespace {

using namespace eventworld;

// Both lists run parallel, one entry per candidate. Weights 2, 3, 4 total 9: draws 0 to 2 go to
// the first candidate, 3 to 5 to the second and 6 to 8 to the third, hence {2, 5, 8}. A draw equal
// to a weight still belongs to that candidate, so a leading weight of 0 wins draw 0.
struct DrawCase {
    std::vector<int> weights;
    // Candidate i wins the draws r with lastDrawOf[i - 1] < r <= lastDrawOf[i].
    std::vector<int> lastDrawOf;
};

// The weights joined by "_" ("2_3_4").
std::string WeightsName(const DrawCase& draw)
{
    std::string name;
    for (const int weight : draw.weights) {
        name += (name.empty() ? "" : "_") + std::to_string(weight);
    }
    return name;
}

void PrintTo(const DrawCase& draw, std::ostream* out)
{
    *out << WeightsName(draw);
}

class WeightedDraw : public World, public testing::WithParamInterface<DrawCase> {};

// The candidate that the "at least" rule gives draw r.
size_t Winner(const std::vector<int>& lastDrawOf, int r)
{
    size_t i = 0;
    // Stops at the last index, so a draw beyond the table still gives the last candidate.
    while (i + 1 < lastDrawOf.size() && r > lastDrawOf[i]) {
        ++i;
    }
    return i;
}

TEST_P(WeightedDraw, FirstCandidateWhoseWeightIsAtLeastTheRestOfTheDraw)
{
    Json events = Json::array();
    int total = 0;
    for (size_t i = 0; i < GetParam().weights.size(); ++i) {
        events.push_back(
            Event(static_cast<int>(i) + 1, 1, "e", {{"eventGroupIdWeight", GetParam().weights[i]}}));
        total += GetParam().weights[i];
    }
    Load(events, Json::array());
    Born();
    GameEventGroup* group = GameEventHelper::Instance().GetEventGroup(1);
    ASSERT_NE(group, nullptr);
    // A copy taken before the first selection, so it repeats the group's draws without advancing
    // the group's generator. The two stay in step only while RandomSelect makes one draw with the
    // same total per call.
    engine::Random shadow = group->random;
    for (int n = 0; n < 400; ++n) {
        const int r = shadow.Next(total);
        const GameEventGroup::EventPtr chosen = group->RandomSelect(GameData::Instance());
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->id, static_cast<int>(Winner(GetParam().lastDrawOf, r)) + 1) << "draw " << r;
    }
}

// The zeros pin the edges: {0, 10} gives its first candidate draw 0 alone, {10, 0} never reaches
// its second, and {0, 0} draws with a total of 0 and still yields the first.
INSTANTIATE_TEST_SUITE_P(Weights, WeightedDraw,
                         testing::Values(DrawCase{{5, 5}, {5, 9}}, DrawCase{{0, 10}, {0, 9}},
                                         DrawCase{{10, 0}, {10, 10}}, DrawCase{{0, 0}, {0, 0}},
                                         DrawCase{{2, 3, 4}, {2, 5, 8}}),
                         [](const testing::TestParamInfo<DrawCase>& info) {
                             // GoogleTest wants these names unique and made of letters, digits and
                             // underscores, so a new case needs non-negative weights that are not
                             // listed yet.
                             return WeightsName(info.param);
                         });

TEST_F(World, TheOnlyEligibleEventIsChosenWithoutADraw)
{
    // Row 2 fails its condition, which leaves row 1 alone; its weight of 0 must not keep it from
    // being chosen.
    Load(Json::array(
             {Event(1, 1, "a", {{"eventGroupIdWeight", 0}}), Event(2, 1, "b", {{"attrCdt", {102, 1, 50}}})}),
         Json::array());
    Born();
    GameEventGroup* group = GameEventHelper::Instance().GetEventGroup(1);
    engine::Random shadow = group->random;
    EXPECT_EQ(group->RandomSelect(GameData::Instance())->id, 1);
    // Equal next values show that the selection left the generator untouched; the wide range makes
    // a chance match unlikely.
    EXPECT_EQ(group->random.Next(1000000), shadow.Next(1000000));
}

TEST_F(World, NoEligibleEventGivesNothingSilently)
{
    Load(Json::array(
             {Event(1, 1, "a", {{"talentCdt", {1, 3}}}), Event(2, 1, "b", {{"attrCdt", {102, 0, 7}}})}),
         Json::array());
    Born();
    EXPECT_EQ(GameEventHelper::Instance().SelectEvent(1, GameData::Instance()), nullptr);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(World, AMalformedConditionIsAnErrorOnlyWhenItsTestIsReached)
{
    // A failing first triple or a failing attribute list leaves the malformed rest untested.
    Load(Json::array({Event(1, 1, "a", {{"attrCdt", {102, 0, -5, 102, 5, 1}}}),
                      Event(2, 1, "b", {{"attrCdt", {102, 0, -5}}, {"talentCdt", {1}}}), Event(3, 1, "c"),
                      Event(4, 2, "d", {{"attrCdt", {102, 3, -1000000, 102, 5, 1}}}),
                      Event(5, 3, "e", {{"talentCdt", {1}}})}),
         Json::array());
    Born();
    GameEventHelper& helper = GameEventHelper::Instance();
    // Rows 1 and 2 drop out before their malformed parts are tested, leaving row 3, which has no
    // condition.
    EXPECT_EQ(helper.SelectEvent(1, GameData::Instance())->id, 3);
    const auto message = [&](int group) {
        try {
            // The selected event is dropped: only the exception text counts, and an empty string
            // stands for no throw.
            helper.SelectEvent(group, GameData::Instance());
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    // The first triple of row 4 holds, so the second is tested and its middle number, 5, ends the
    // message.
    EXPECT_EQ(message(2), "cdtType error! 5");
    EXPECT_EQ(message(3), "触发器模板 天赋条件配置错误!");
}

// One group of one row per condition: the group gives its row exactly when the role's own test
// of the row holds, and the log says the same (the draw tests attribute ranges and plain
// variable comparisons straight on the values, the rest through the chain as written).
class OneRowGroups : public World {
protected:
    // Compares each group's draw with the role's own test of its row, the log of each included.
    void ExpectDrawsAsOwnTests(size_t groups, const std::string& state)
    {
        GameData& data = GameData::Instance();
        GameEventHelper& helper = GameEventHelper::Instance();
        for (size_t g = 1; g <= groups; ++g) {
            const auto& evt = *helper.GetEventGroup(static_cast<int>(g))->evtList.front();
            capture.Clear();
            // The && skips the variable test once the attribute test fails, along with anything it
            // would log. The draw has to skip it too for the two logs to match.
            const bool own = data.MatchAttrCondition(evt) && data.MatchVarCondition(evt);
            const std::vector<std::string> ownLog = capture.Texts(engine::LogLevel::Error);
            capture.Clear();
            const bool drawn = helper.SelectEvent(static_cast<int>(g), data) != nullptr;
            EXPECT_EQ(drawn, own) << "row " << g << " after " << state;
            EXPECT_EQ(capture.Texts(engine::LogLevel::Error), ownLog) << "row " << g << " after " << state;
        }
    }
};

TEST_F(OneRowGroups, AttributeRangesLetThroughWhatTheRowsTestsDo)
{
    // No outcomes are listed, since the row's own test supplies them. The lists cover two
    // conditions on one attribute, two attributes, and both ends of the int range; the lowest int
    // is written as a subtraction because 2147483648 does not fit an int literal.
    const std::vector<Json> lists = {{102, 3, 5, 102, 4, 9},
                                     {102, 0, 7},
                                     {102, 1, 2147483647},
                                     {102, 2, -2147483647 - 1},
                                     {102, 1, 3, 103, 0, 0},
                                     {102, 2, 6, 102, 1, 6},
                                     {103, 4, 0},
                                     {102, 3, 9, 102, 4, 2}};
    Json events = Json::array();
    for (size_t i = 0; i < lists.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        // Id and group are the same number, so each row has a group to itself and a failure at row
        // g points to lists[g - 1].
        events.push_back(Event(id, id, "e", {{"attrCdt", lists[i]}}));
    }
    Load(events, Json::array());
    Born();
    for (int age = -1; age <= 12; ++age) {
        GameData::Instance().SetAttrValue(AttrEntryShowType::role_age, age);
        ExpectDrawsAsOwnTests(lists.size(), "age " + std::to_string(age));
    }
}

TEST_F(OneRowGroups, VariableComparisonsHoldAsTheChainHolds)
{
    const std::vector<std::string> conditions = {"数==2",        "数>1&&数<4",    "数>=3",
                                                 "数<=-1",       "数>2147483647", "列>甲",
                                                 "列<甲",        "列>乙&&数==2",  "自>甲",
                                                 "整==5",        "句<乙",         "文==甲",
                                                 "无此==1",      "数==1||列>甲",  "数>1&&列==1",
                                                 "数>甲&&列>甲", "数==VAR_数",    "列>甲&&数<=2",
                                                 "整>=5&&列<乙", "列<甲&&数==2",  "数<5&&整>=0&&句>甲"};
    Json events = Json::array();
    for (size_t i = 0; i < conditions.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        events.push_back(Event(id, id, "e", {{"varCdt", conditions[i]}}));
    }
    Load(events, Json::array());
    MapProvider vars;
    // Only 数, 列 and 文 have a row here. 自, 整 and 句 first appear when a state below sets them, and
    // 无此 is never set.
    vars.files["VarTmpl"] = Json{{"data",
                                  {{{"name", "数"}, {"varType", 1}, {"initValue", "0"}},
                                   {{"name", "列"}, {"varType", 3}, {"initValue", "[]"}},
                                   {{"name", "文"}, {"varType", 2}, {"initValue", ""}}}}}
                                .dump();
    config::export_::excel::VarTmpl::LoadConfigs(vars);
    Born();
    GameVarContext& context = GameData::Instance().GetVarContext();
    // The states build on each other, so their order matters: 数 is 3 after the third, and the
    // fourth takes off 5, giving the -2 that 数<=-1 needs.
    for (const std::string state : {"数=0", "数=2;列+=甲", "数=3;自=[甲]", "列-=甲;整=5;数-=5",
                                    "列+=乙;文=甲;句=乙", "自=[乙,甲];数=2", "数=2147483647;列+=甲"}) {
        ASSERT_EQ(context.SetVars(state), std::nullopt) << state;
        ExpectDrawsAsOwnTests(conditions.size(), state);
    }
}

TEST_F(World, GroupZeroIsNoGroupAndAMissingGroupIsLogged)
{
    Load(Json::array({Event(1, 0, "never"), Event(2, 3, "three")}), Json::array());
    Born();
    GameEventHelper& helper = GameEventHelper::Instance();
    EXPECT_EQ(helper.GetEventGroup(0), nullptr);
    EXPECT_EQ(helper.SelectEvent(0, GameData::Instance()), nullptr);
    // Has to come before the next call, which does log.
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_EQ(helper.SelectEvent(7, GameData::Instance()), nullptr);
    EXPECT_EQ(capture.Texts(engine::LogLevel::Error), std::vector<std::string>{"select event failed!7"});
    EXPECT_EQ(helper.SelectEvent(3, GameData::Instance())->id, 2);
}

TEST_F(World, GroupsFollowTheTableOfTheLastLoad)
{
    Load(Json::array({Event(1, 1, "a"), Event(2, 2, "b"), Event(3, 1, "c")}), Json::array());
    GameEventHelper& helper = GameEventHelper::Instance();
    ASSERT_NE(helper.GetEventGroup(1), nullptr);
    ASSERT_EQ(helper.GetEventGroup(1)->evtList.size(), 2u);
    EXPECT_EQ(helper.GetEventGroup(1)->evtList[1]->id, 3);
    // The second load replaces the table: group 1 disappears, and group 2 holds row 4 alone
    // instead of rows 2 and 4.
    Load(Json::array({Event(4, 2, "d")}), Json::array());
    EXPECT_EQ(helper.GetEventGroup(1), nullptr);
    ASSERT_EQ(helper.GetEventGroup(2)->evtList.size(), 1u);
    EXPECT_EQ(helper.GetEventGroup(2)->evtList[0]->id, 4);
}

}  // namespace

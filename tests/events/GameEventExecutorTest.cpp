/*
 * Plays lives without a screen to check which events a year shows, in what order, and what becomes
 * of rewards, options, chains, deaths and malformed rows. A test loads event and trigger rows as
 * JSON, begins a life at age 1 with Born and presses for the next year; the events chosen for that
 * age reach the fixture's log as pairs of header and text. Rows are loaded before Born, because
 * birth itself can show an event. Errors are read from the captured log, and a press expected to
 * fail runs inside ErrorBoundary.
 */
#include "events/GameEventExecutor.h"

#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/ErrorBoundary.h"
#include "events/GameEventObserver.h"
#include "tests/events/EventWorld.h"

namespace {

using namespace eventworld;
using Messages = std::vector<std::pair<std::string, std::string>>;
using E = GameEventExecutor;

TEST_F(World, TriggersOfOneMomentShowInTableOrderOnePerPress)
{
    // Both rows fire at age 2, but a press shows one text: the first press passes the year and
    // shows 甲, the second stays at age 2 and shows 乙 without a header, and the third moves on to
    // age 3.
    Load(Json::array({Event(1, 10, "甲"), Event(2, 20, "乙")}),
         Json::array(
             {Trigger(E::kTrigTimeType_AddAge, 2, 2, 10), Trigger(E::kTrigTimeType_AddAge, 2, 2, 20)}));
    Born();
    Press();
    EXPECT_EQ(log.messages, (Messages{{"2岁", Shown("甲")}}));
    Press();
    EXPECT_EQ(Age(), 2);
    EXPECT_EQ(log.messages.back(), (std::pair<std::string, std::string>{"", Shown("乙")}));
    Press();
    EXPECT_EQ(Age(), 3);
    EXPECT_EQ(log.messages.back(), (std::pair<std::string, std::string>{"3岁", kQuiet}));
}

TEST_F(World, AgeTriggersRunBeforeTheBreakthroughTriggersOfTheSameYear)
{
    // The breakthrough row stands first in the table, so table order alone would show 破 first.
    // State 0 needs no exp and has a breach probability of 10000, which makes the breakthrough
    // come on the first press.
    Load(Json::array({Event(1, 10, "岁"), Event(2, 20, "破")}),
         Json::array(
             {Trigger(E::kTrigTimeType_BreakSucess, 2, 2, 20), Trigger(E::kTrigTimeType_AddAge, 2, 2, 10)}),
         Json::array({{{"id", 0}, {"stateName", "炼气"}, {"exp", 0}, {"breachProbability", 10000}},
                      {{"id", 1}, {"stateName", "筑基"}}}));
    Born();
    Press();
    // The breakthrough line is the first message of age 2 and takes its header, so the event after
    // it has none.
    EXPECT_EQ(log.messages, (Messages{{"2岁", "成功突破境界[筑基],!"}, {"", Shown("岁")}}));
    EXPECT_EQ(life.currentAgeRecord.breakRecord, AgeRecord::BreakRecord::success);
    Press();
    EXPECT_EQ(log.messages.back().second, Shown("破"));
    // The record holds group numbers (10, 20), not event ids (1, 2), in the order they ran.
    EXPECT_EQ(life.currentAgeRecord.eventRecord, (std::vector<int>{10, 20}));
}

TEST_F(World, ASilentEventRunsItsRewardsAndItsChainShowsTheNextText)
{
    // The reward triple adds 3 to attribute 4 before the next event's text is expanded, so {att_4}
    // reads 3. Event 3 names its own group as the next one: that loop has to end by itself,
    // leaving age 3 with the quiet line.
    Load(Json::array({Event(1, 10, "", {{"nextEventGroupId", 20}, {"rewardAttr", {4, 1, 3}}}),
                      Event(2, 20, "气运{att_4}"), Event(3, 30, "", {{"nextEventGroupId", 30}})}),
         Json::array(
             {Trigger(E::kTrigTimeType_AddAge, 2, 2, 10), Trigger(E::kTrigTimeType_AddAge, 3, 3, 30)}));
    Born();
    Press();
    EXPECT_EQ(log.messages, (Messages{{"2岁", Shown("气运3")}}));
    Press();
    EXPECT_EQ(Age(), 3);
    EXPECT_EQ(log.messages.back(), (std::pair<std::string, std::string>{"3岁", kQuiet}));
}

TEST_F(World, ASilentLoopThroughSeveralGroupsIsStoppedAndLogged)
{
    // Groups 10 and 20 lead to each other and neither has a text, so nothing would ever end the
    // chain. Events 1 and 2 alternate, with event 1 on the odd steps, which is why the 10001st and
    // last is event 1.
    Load(Json::array(
             {Event(1, 10, "", {{"nextEventGroupId", 20}}), Event(2, 20, "", {{"nextEventGroupId", 10}})}),
         Json::array({Trigger(E::kTrigTimeType_AddAge, 2, 2, 10)}));
    Born();
    Press();
    EXPECT_EQ(
        capture.Texts(engine::LogLevel::Error),
        std::vector<std::string>{"event chain stopped: 10001 silent events in a row, the last event 1"});
    // The press still returns, and the year counts as one in which nothing was shown.
    EXPECT_EQ(log.messages, (Messages{{"2岁", kQuiet}}));
}

TEST_F(World, OpenOptionsHoldThePressesUntilOneIsClicked)
{
    // The numbers in the links are event groups. Event 1 also names group 40 as its next, which
    // must not be shown, since the options take the chain's place. The trigger covers ages 2 and
    // 3, so the same options open a second time for the click on 13.
    Load(Json::array(
             {Event(1, 10, "选<link=evt:12>甲</link>或<link=evt:13>乙</link>", {{"nextEventGroupId", 40}}),
              Event(2, 12, "选了甲"), Event(3, 13, "选了乙", {{"attrCdt", {102, 1, 99}}}),
              Event(4, 40, "不该出现")}),
         Json::array({Trigger(E::kTrigTimeType_AddAge, 2, 3, 10)}));
    Born();
    Press();
    GameEventExecutor& executor = life.EventExecutor();
    // The open options are kept in the reverse of their order in the text.
    EXPECT_EQ(executor.currentOptionsEventId, (std::vector<int>{13, 12}));
    const size_t shown = log.messages.size();
    Press();
    Press();
    EXPECT_EQ(log.messages.size(), shown);
    EXPECT_EQ(Age(), 2);
    // A number that is not among the open options is refused and leaves them open, so the click on
    // 12 still works. That click closes both, and a second one on 12 finds nothing.
    EXPECT_FALSE(life.OnEventChatItemOptionClicked(99));
    EXPECT_TRUE(life.OnEventChatItemOptionClicked(12));
    EXPECT_EQ(log.messages.back().second, Shown("选了甲"));
    EXPECT_FALSE(life.OnEventChatItemOptionClicked(12));
    Press();
    EXPECT_EQ(Age(), 3);
    // Option 13 has no eligible event: the options close and nothing is shown.
    EXPECT_TRUE(life.OnEventChatItemOptionClicked(13));
    EXPECT_TRUE(executor.IsEmpty());
    EXPECT_EQ(log.messages.back().second, Shown("选<link=evt:12>甲</link>或<link=evt:13>乙</link>"));
    Press();
    EXPECT_EQ(Age(), 4);
    for (const auto& [header, content] : log.messages) {
        EXPECT_NE(content, Shown("不该出现"));
    }
}

TEST_F(World, AnOptionNumberTooLargeForAnIntegerOpensNoOption)
{
    // 99999999999 is past 2147483647, the largest 32-bit int. The link is skipped without an
    // error, and the one after it is still read. No event has group 7, so the list is taken from
    // the text alone.
    Load(Json::array({Event(1, 10, "<link=evt:99999999999>x</link><link=evt:7>y</link>")}),
         Json::array({Trigger(E::kTrigTimeType_AddAge, 2, 2, 10)}));
    Born();
    Press();
    EXPECT_EQ(life.EventExecutor().currentOptionsEventId, std::vector<int>{7});
}

// The shipped row of `id`, with its attribute bands dropped and its conditions cut down to those
// on the list of flags and the farewell (the years left are not kept in this world).
Json ShippedRow(int id, int group)
{
    std::ifstream in(std::string(LOTUS_SOURCE_DIR) + "/resources/configs/EventTmpl.json");
    const Json table = Json::parse(in);
    // The row is a copy, so it can be cut down while the parsed table stays as it was.
    for (Json row : table["data"]) {
        if (row["id"] != id) {
            continue;
        }
        std::string kept;
        std::istringstream conditions(row.value("varCdt", ""));
        // Splitting at a single & turns a&&b into a, an empty piece and b. The empty piece has
        // neither prefix and is dropped, and the kept ones are joined with && again: 往事x&&年事y&&临终z
        // becomes 往事x&&临终z.
        for (std::string piece; std::getline(conditions, piece, '&');) {
            if (piece.starts_with("往事") || piece.starts_with("临终")) {
                kept += (kept.empty() ? "" : "&&") + piece;
            }
        }
        row["varCdt"] = kept;
        // The caller's group replaces the shipped one, so that the test's own triggers can name
        // it.
        row["eventGroupId"] = group;
        row.erase("attrCdt");
        return row;
    }
    // This marks the test as failed but does not stop it, so an object is still returned to the
    // caller.
    ADD_FAILURE() << "no shipped event " << id;
    return Json::object();
}

TEST_F(World, ALifeThatBreaksThroughAfterItsFarewellSaysFarewellAgainAtTheNextEnd)
{
    const Json farewell = ShippedRow(717, 10);
    const Json takenBack = ShippedRow(8201, 20);
    // The test rests on the shipped farewell setting 临终 to 1. A row that was not found comes back
    // empty and stops the test here.
    ASSERT_NE(farewell.value("changeVar", "").find("临终=1"), std::string::npos);
    // State 0 breaks through on the first press, while state 1 asks for 999999 exp, which keeps a
    // second breakthrough out of the way. Press one shows the farewell, press two the breakthrough
    // event that takes it back, both at age 2, and press three the farewell again at age 3.
    Load(Json::array({farewell, takenBack}),
         Json::array({Trigger(E::kTrigTimeType_AddAge, 2, 100, 10),
                      Trigger(E::kTrigTimeType_BreakSucess, 2, 100, 20)}),
         Json::array({{{"id", 0}, {"stateName", "凡胎"}, {"exp", 0}, {"breachProbability", 10000}},
                      {{"id", 1}, {"stateName", "引息"}, {"exp", 999999}}}),
         Json::array(),
         Json::array({{{"name", "往事"}, {"varType", 3}, {"initValue", "[]"}},
                      {{"name", "临终"}, {"varType", 1}, {"initValue", "0"}},
                      {{"name", "年事"}, {"varType", 1}, {"initValue", "0"}}}));
    Born();
    Press();
    Press();
    Press();
    std::vector<std::string> shown;
    for (const auto& [header, content] : log.messages) {
        // Event texts begin with the icon, so this leaves out the breakthrough line and other
        // messages that are not events.
        if (content.starts_with("<sprite")) {
            shown.push_back(content);
        }
    }
    const std::string farewellText = Shown(farewell["desc"].get<std::string>());
    EXPECT_EQ(shown, (std::vector<std::string>{farewellText, Shown(takenBack["desc"].get<std::string>()),
                                               farewellText}));
}

TEST_F(World, DyingOfOldAgePushesOnlyTheGameOverLine)
{
    // Both rows also cover age 3, where the life span of 3 is reached. Neither may add a text
    // there: the game-over line stands alone, and no event is left waiting for a later press.
    Load(Json::array({Event(1, 10, "临终")}), Json::array({Trigger(E::kTrigTimeType_Dying, 0, 1000, 10),
                                                           Trigger(E::kTrigTimeType_AddAge, 0, 1000, 10)}));
    Born(3);
    Press();
    ASSERT_EQ(Age(), 2);
    ASSERT_EQ(log.messages.back().second, Shown("临终"));
    log.messages.clear();
    Press();
    EXPECT_EQ(Age(), 3);
    EXPECT_TRUE(GameData::Instance().IsLifeEnd());
    EXPECT_EQ(log.messages, (Messages{{"3岁", kGameOver}}));
    EXPECT_TRUE(life.EventExecutor().IsEmpty());
    Press();
    EXPECT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(Age(), 3);
}

TEST_F(World, ACutLifeSpanEndsTheLifeBeforeTheEventTextIsShown)
{
    // The reward subtracts 1000 (operation 2) from attribute 105, far more than the span of 100
    // that Born gives. The life ends while the rewards are applied, so the game-over line comes
    // first and takes the age header. Neither the next group nor the ExcessDying row, which both
    // lead to group 20, gets to show its text.
    Load(Json::array({Event(1, 10, "寿元尽失", {{"rewardAttr", {105, 2, 1000}}, {"nextEventGroupId", 20}}),
                      Event(2, 20, "不该出现")}),
         Json::array({Trigger(E::kTrigTimeType_AddAge, 2, 2, 10),
                      Trigger(E::kTrigTimeType_ExcessDying, 0, 1000, 20)}));
    Born();
    Press();
    EXPECT_TRUE(GameData::Instance().IsLifeEnd());
    EXPECT_EQ(log.messages, (Messages{{"2岁", kGameOver}, {"", Shown("寿元尽失")}}));
    Press();
    EXPECT_EQ(log.messages.size(), 2u);
}

TEST_F(World, TheFirstHeaderlessMessageOfEachAgeCarriesTheAge)
{
    // 奇遇 brings its own header, which does not use up the age: 后来, the next message without one,
    // still gets 2岁.
    Load(
        Json::array({Event(1, 10, "出生"), Event(2, 20, "奇遇", {{"header", "机缘"}}), Event(3, 30, "后来")}),
        Json::array({Trigger(E::kTrigTimeType_Born, 1, 1, 10), Trigger(E::kTrigTimeType_AddAge, 2, 2, 20),
                     Trigger(E::kTrigTimeType_AddAge, 2, 2, 30)}));
    Born();
    Press();
    Press();
    Press();
    // The quiet line has already carried 3岁, so this message of the same age gets an empty header.
    life.PushMessage(3, "再一次");
    // The placeholders take values of different types, here a string and an int, giving 甲与2.
    life.PushMessageFormat(std::string(), "{0}与{1}", "甲", 2);
    EXPECT_EQ(log.messages, (Messages{{"1岁", Shown("出生")},
                                      {"机缘", Shown("奇遇")},
                                      {"2岁", Shown("后来")},
                                      {"3岁", kQuiet},
                                      {"", "再一次"},
                                      {"", "甲与2"}}));
}

TEST_F(World, ANewLifeStartsWithAnEmptyLogAndItsBirthEvent)
{
    Load(Json::array({Event(1, 10, "出生"), Event(2, 20, "将死")}),
         Json::array({Trigger(E::kTrigTimeType_Born, 1, 1, 10), Trigger(E::kTrigTimeType_AddAge, 2, 2, 20)}));
    // With a span of 2 the first press ends the life, so 将死 is never shown although its trigger
    // covers age 2.
    Born(2);
    Press();
    ASSERT_TRUE(GameData::Instance().IsLifeEnd());
    EXPECT_EQ(log.messages, (Messages{{"1岁", Shown("出生")}, {"2岁", kGameOver}}));
    Press();
    Born();
    // Beginning again clears the log before the birth event is pushed, so nothing of the first
    // life is left in it.
    EXPECT_EQ(log.messages, (Messages{{"1岁", Shown("出生")}}));
    // SetUp starts from fresh game data, so the second birth brings this count to 2.
    EXPECT_EQ(GameData::Instance().GetAttrValue(AttrEntryShowType::role_loop), 2);
}

TEST_F(World, WithoutALogListMessagesGoToTheErrorLog)
{
    life.SetMessageSink(nullptr);
    Born();
    Press();
    // The error line is the header, a space and the text; the header is empty here, which leaves
    // the leading space. The year passes all the same.
    EXPECT_EQ(capture.Texts(engine::LogLevel::Error), std::vector<std::string>{" " + kQuiet});
    EXPECT_EQ(Age(), 2);
}

TEST_F(World, RewardsSetAddAndSubtractAndIgnoreOtherOperations)
{
    // The list is read in triples of attribute, operation and value. Operation 1 adds 5 to
    // attribute 4 and operation 2 takes 2 away, leaving 3; operation 7 is unknown and leaves
    // attribute 3 at 0; operation 0 sets attribute 2 to 6.
    Load(Json::array({Event(1, 10, "奖",
                            {{"rewardAttr", {4, 1, 5, 4, 2, 2, 3, 7, 9, 2, 0, 6}}, {"rewardTalent", 8}})}),
         Json::array({Trigger(E::kTrigTimeType_AddAge, 2, 2, 10)}), Json::array(),
         Json::array({{{"id", 8}, {"name", "天眼"}}}));
    Born();
    Press();
    const GameData& gameData = GameData::Instance();
    EXPECT_EQ(gameData.GetAttrValue(4), 3);
    EXPECT_EQ(gameData.GetAttrValue(3), 0);
    EXPECT_EQ(gameData.GetAttrValue(2), 6);
    EXPECT_TRUE(gameData.roleAttr.ExistedTalent(8));
}

TEST_F(World, AFailedStatementListIsLoggedAndTheOtherRewardsStillApply)
{
    // The statement "bad" cannot be parsed. That is logged with the event's id and the statement
    // but does not stop the press: the attribute, the talent and the text all still come through.
    Load(Json::array(
             {Event(5, 10, "变", {{"changeVar", "bad"}, {"rewardAttr", {4, 1, 2}}, {"rewardTalent", 8}})}),
         Json::array({Trigger(E::kTrigTimeType_AddAge, 2, 2, 10)}), Json::array(),
         Json::array({{{"id", 8}, {"name", "天眼"}}}));
    Born();
    Press();
    EXPECT_EQ(capture.Texts(engine::LogLevel::Error),
              std::vector<std::string>{"Event[5] 修改变量[bad]:bad[无法解析!]"});
    EXPECT_EQ(GameData::Instance().GetAttrValue(4), 2);
    EXPECT_TRUE(GameData::Instance().roleAttr.ExistedTalent(8));
    EXPECT_EQ(log.messages.back().second, Shown("变"));
}

TEST_F(World, PendingTriggersOutsideTheirRealmRangeOrWithoutAGroupShowNothing)
{
    // The first row asks for state 1 or higher, above the state a new role has, and is passed over
    // silently. The second names group 77, which has no event, and that is logged.
    Load(Json::array({Event(1, 10, "高境界")}),
         Json::array({Trigger(E::kTrigTimeType_AddAge, 2, 2, 10, {{"minState", 1}}),
                      Trigger(E::kTrigTimeType_AddAge, 2, 2, 77)}));
    Born();
    Press();
    EXPECT_EQ(log.messages, (Messages{{"2岁", kQuiet}}));
    EXPECT_EQ(capture.Texts(engine::LogLevel::Error), std::vector<std::string>{"select event failed!77"});
}

TEST_F(World, AMalformedNextGroupIsLoggedOnceAndTheNextPressGoesOn)
{
    // Four numbers do not make whole triples, so the condition of event 2 is malformed. It is only
    // looked at when group 20 has its turn, which is why the first press still shows 甲.
    Load(Json::array({Event(1, 10, "甲", {{"nextEventGroupId", 20}}),
                      Event(2, 20, "乙", {{"attrCdt", {102, 3, 1, 4}}})}),
         Json::array({Trigger(E::kTrigTimeType_AddAge, 2, 2, 10)}));
    Born();
    Press();
    ASSERT_EQ(log.messages, (Messages{{"2岁", Shown("甲")}}));
    EXPECT_FALSE(engine::ErrorBoundary::Run("press", [&] { Press(); }));
    EXPECT_EQ(capture.Texts(engine::LogLevel::Error),
              std::vector<std::string>{"触发器模板 属性条件配置错误!"});
    // The failed step must not stay queued, or each later press would fail on it again instead of
    // passing the year.
    EXPECT_TRUE(life.EventExecutor().IsEmpty());
    capture.Clear();
    log.messages.clear();
    EXPECT_TRUE(engine::ErrorBoundary::Run("press", [&] { Press(); }));
    EXPECT_EQ(Age(), 3);
    EXPECT_EQ(log.messages, (Messages{{"3岁", kQuiet}}));
    EXPECT_TRUE(capture.Texts(engine::LogLevel::Error).empty());
}

TEST_F(World, AMalformedDyingTriggerStillEndsTheLife)
{
    // A bonus list is made of pairs, so a single 4 is malformed. The error comes while the life is
    // ending, and the ending has to be finished all the same: the game-over line is pushed, the
    // role is no longer dying and nothing stays queued.
    Load(Json::array({Event(1, 10, "临终")}),
         Json::array({Trigger(E::kTrigTimeType_Dying, 0, 1000, 10, {{"proAdd", {4}}})}));
    Born(3);
    Press();
    ASSERT_EQ(Age(), 2);
    EXPECT_FALSE(engine::ErrorBoundary::Run("press", [&] { Press(); }));
    EXPECT_EQ(capture.Texts(engine::LogLevel::Error),
              std::vector<std::string>{"触发器模板 事件概率加成配置错误!"});
    EXPECT_EQ(Age(), 3);
    EXPECT_TRUE(GameData::Instance().IsLifeEnd());
    EXPECT_FALSE(GameData::Instance().IsDying());
    EXPECT_EQ(log.messages.back(), (std::pair<std::string, std::string>{"3岁", kGameOver}));
    EXPECT_TRUE(life.EventExecutor().IsEmpty());
    const size_t shown = log.messages.size();
    EXPECT_TRUE(engine::ErrorBoundary::Run("press", [&] { Press(); }));
    EXPECT_EQ(Age(), 3);
    EXPECT_EQ(log.messages.size(), shown);
}

// Counts the trigger rows that fire.
class FireCounter : public GameEventObserver {
public:
    // Called for a row that fires even when its event has no text, so fires can be counted without
    // a message.
    void OnTriggerFired(const TriggerTmpl& /*trigger*/) override { ++fired; }
    int fired = 0;
};

// One trigger row to try out, with the role's fortune and the number of fires expected from it.
struct ChanceCase {
    std::string name;
    int pro;
    // Pairs of attribute number and factor; null leaves the member out of the row.
    Json proAdd;
    int fortune;
    // The range the count of fires in kChanceYears rolls falls in.
    int fewest;
    int most;
};

// GoogleTest finds this by argument type and prints the name instead of the bytes of the struct.
void PrintTo(const ChanceCase& chance, std::ostream* out)
{
    *out << chance.name;
}

constexpr int kChanceYears = 100000;

class TriggerChance : public World, public testing::WithParamInterface<ChanceCase> {};

// A row fires when the draw d (0 to 9999) less the bonus b is at most pro: a row of pro 0 fires
// only on a draw of 0 (about 10 times here), a row of 9999 on every draw, a row of -1 never
// without a bonus, and a bonus widens the chance by its points. The draws follow the fixture's
// fixed seed; the ranges hold for any seed but for odds far below one in a thousand.
TEST_P(TriggerChance, FiresWhenTheDrawLessTheBonusIsAtMostTheChance)
{
    Json extra = {{"pro", GetParam().pro}};
    if (!GetParam().proAdd.is_null()) {
        extra["proAdd"] = GetParam().proAdd;
    }
    // The event has no text and no next group, so each press passes one year and rolls the row
    // once.
    Load(Json::array({Event(1, 10, "")}),
         Json::array({Trigger(E::kTrigTimeType_AddAge, 0, 1000000, 10, extra)}));
    // Ten years more than are played: the last age is 100001 and the span 100010, so the life
    // cannot end before the rolls are done.
    Born(kChanceYears + 10);
    GameData::Instance().SetAttrValue(AttrEntryShowType::attr_qiyun, GetParam().fortune);
    FireCounter counter;
    life.EventExecutor().SetObserver(&counter);
    for (int year = 0; year < kChanceYears; ++year) {
        Press();
    }
    // The counter is a local while the life belongs to the fixture, so it is taken out before it
    // goes out of scope.
    life.EventExecutor().SetObserver(nullptr);
    EXPECT_EQ(Age(), kChanceYears + 1);
    EXPECT_GE(counter.fired, GetParam().fewest);
    EXPECT_LE(counter.fired, GetParam().most);
}

// The bonus is fortune times factor. For ZeroWithABonusOf50 it is 5 * 10 = 50, so draws 0 to 50
// fire: 51 in 10000, or about 510 in 100000 rolls. In the last case it is -10000, and even a draw
// of 0 gives 10000, which is more than 9999.
INSTANTIATE_TEST_SUITE_P(
    Rows, TriggerChance,
    testing::Values(ChanceCase{"ChanceMinusOne", -1, nullptr, 0, 0, 0},
                    ChanceCase{"ChanceZero", 0, nullptr, 0, 1, 30},
                    ChanceCase{"Chance9999", 9999, nullptr, 0, kChanceYears, kChanceYears},
                    ChanceCase{"MinusOneWithAFullBonus", -1, {4, 10000}, 1, kChanceYears, kChanceYears},
                    ChanceCase{"ZeroWithABonusOf50", 0, {4, 10}, 5, 400, 620},
                    ChanceCase{"NegativeBonusCancelsTheChance", 9999, {4, -1}, 10000, 0, 0}),
    [](const testing::TestParamInfo<ChanceCase>& info) { return info.param.name; });

// One event row and one trigger row, one of them malformed, and the exact error the press must
// log.
struct ConfigErrorCase {
    std::string name;
    Json event;
    Json trigger;
    std::string message;
};

void PrintTo(const ConfigErrorCase& error, std::ostream* out)
{
    *out << error.name;
}

class ConfigurationErrors : public World, public testing::WithParamInterface<ConfigErrorCase> {};

TEST_P(ConfigurationErrors, StopThePressAndTheNextPressGoesOn)
{
    // The trigger covers age 2 only, so the malformed row is met on the first press and not on the
    // second.
    Load(Json::array({GetParam().event}), Json::array({GetParam().trigger}));
    Born();
    const bool returned = engine::ErrorBoundary::Run("press", [&] { Press(); });
    EXPECT_FALSE(returned);
    EXPECT_EQ(capture.Texts(engine::LogLevel::Error), std::vector<std::string>{GetParam().message});
    // The age had already gone up when the error came, so the failed press costs the year and the
    // next one reaches age 3.
    EXPECT_EQ(Age(), 2);
    capture.Clear();
    log.messages.clear();
    EXPECT_TRUE(engine::ErrorBoundary::Run("press", [&] { Press(); }));
    EXPECT_EQ(Age(), 3);
    EXPECT_EQ(log.messages, (Messages{{"3岁", kQuiet}}));
}

// Four cases have a list of the wrong length: rewards and attribute conditions go in threes,
// talent conditions and bonuses in pairs. ComparisonCode has a whole triple, but 5 is not a known
// comparison.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ConfigurationErrors,
    testing::Values(ConfigErrorCase{"RewardTriple", Event(1, 10, "x", {{"rewardAttr", {4, 1}}}),
                                    Trigger(0, 2, 2, 10), "触发器模板 属性奖励配置错误!"},
                    ConfigErrorCase{"AttributeTriple", Event(1, 10, "x", {{"attrCdt", {102, 3, 1, 4}}}),
                                    Trigger(0, 2, 2, 10), "触发器模板 属性条件配置错误!"},
                    ConfigErrorCase{"ComparisonCode", Event(1, 10, "x", {{"attrCdt", {102, 5, 1}}}),
                                    Trigger(0, 2, 2, 10), "cdtType error! 5"},
                    ConfigErrorCase{"TalentPair", Event(1, 10, "x", {{"talentCdt", {1}}}),
                                    Trigger(0, 2, 2, 10), "触发器模板 天赋条件配置错误!"},
                    ConfigErrorCase{"BonusPair", Event(1, 10, "x"), Trigger(0, 2, 2, 10, {{"proAdd", {4}}}),
                                    "触发器模板 事件概率加成配置错误!"}),
    [](const testing::TestParamInfo<ConfigErrorCase>& info) { return info.param.name; });

}  // namespace

TEST_F(World, TheRoleTellsOnlyTheLifeThatBeganLast)
{
    // With no rows loaded, the game-over line is the only message a life of span 2 gets, so the
    // two logs show which life the role told.
    Load(Json::array(), Json::array());
    RecordingLog otherLog;
    auto other = std::make_unique<GameLife>();
    other->SetMessageSink(&otherLog);
    // A life made after the first one began is not told until it begins itself.
    Born(2);
    Press();
    ASSERT_TRUE(GameData::Instance().IsLifeEnd());
    EXPECT_EQ(log.messages, (Messages{{"2岁", kGameOver}}));
    EXPECT_TRUE(otherLog.messages.empty());

    // Born would begin the fixture's life, so the role is made by hand here and the other life
    // begun on it.
    ASSERT_FALSE(GameData::Instance().InitRoleData("李", "白", 1, {}).has_value());
    GameData::Instance().SetAttrValue(AttrEntryShowType::role_life, 2);
    other->Begin();
    EXPECT_EQ(other->OnNextYearClicked(), GameLife::PressResult::yearPassed);
    EXPECT_EQ(otherLog.messages, (Messages{{"2岁", kGameOver}}));
    EXPECT_EQ(log.messages.size(), 1u);
    // A life that goes away is no longer told.
    other.reset();
    // The role must not keep a pointer to a life that has been destroyed.
    EXPECT_EQ(GameData::Instance().GetGameMain(), nullptr);
}

TEST_F(World, EachPressSaysWhatItDid)
{
    using R = GameLife::PressResult;
    // Two rows fire at age 2: the press that passes the year shows the first text and still
    // reports yearPassed, while the one that shows the second reports eventShown.
    Load(Json::array({Event(1, 10, "甲"), Event(2, 20, "选<link=evt:30>丙</link>"), Event(3, 30, "丙")}),
         Json::array(
             {Trigger(E::kTrigTimeType_AddAge, 2, 2, 10), Trigger(E::kTrigTimeType_AddAge, 2, 2, 20)}));
    Born(3);
    EXPECT_EQ(Press(), R::yearPassed);
    EXPECT_EQ(log.messages.back().second, Shown("甲"));
    EXPECT_EQ(Press(), R::eventShown);
    EXPECT_TRUE(life.HasOpenOptions());
    // Open options hold the press, which still counts as the event being shown.
    EXPECT_EQ(Press(), R::eventShown);
    EXPECT_TRUE(life.OnEventChatItemOptionClicked(30));
    EXPECT_FALSE(life.HasOpenOptions());
    EXPECT_EQ(log.messages.back().second, Shown("丙"));
    // The year that reaches the life span passes, ending the life; the press after it does nothing.
    EXPECT_EQ(Press(), R::yearPassed);
    EXPECT_TRUE(GameData::Instance().IsLifeEnd());
    const size_t shown = log.messages.size();
    EXPECT_EQ(Press(), R::lifeEnded);
    EXPECT_EQ(log.messages.size(), shown);
}

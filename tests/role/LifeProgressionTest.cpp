/*
 * Tests how a role ages, dies, breaks through to the next realm and earns or spends merits. The
 * fixture loads small in-memory tables, creates a role and attaches a recording main screen. A
 * test then sets the values its arithmetic depends on, runs one or more steps and compares the
 * role with what the screen recorded. The role data is a shared instance, so tables are loaded
 * before the role is created and may be replaced afterwards to change the rules under it. The
 * merit tests also read the settings store, because the total has to outlive the process.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/role/RoleTestFixture.h"

namespace {

// A row's exp is the price of leaving that realm, while life and forceValue are granted on
// entering it: going from 0 to 1 costs 300 and grants 100 years and 20 force before any bonus. The
// tests rely on breachProbability 9999 winning its roll and -1 losing it, which keeps single
// attempts free of chance.
const char* const kRealms =
    R"({"id":0,"stateName":"练气","life":60,"breachProbability":9999,"exp":300,"forceValue":10},
                               {"id":1,"stateName":"筑基","life":100,"breachProbability":-1,"exp":800,"forceValue":20},
                               {"id":2,"stateName":"金丹","life":200,"breachProbability":9999,"exp":0,"forceValue":10})";

}  // namespace

// Fixture for the tests below. Most start from LivingRole; those that need other tables, or no
// attached screen, call CreateRole themselves.
class LifeProgressionTest : public RoleTest {
protected:
    GameData& LivingRole()
    {
        // Loaded before CreateRole, so the realm and spirit root rows are in place when the role
        // comes into being.
        LoadRoleTables({{"RoleState", kRealms},
                        {"RoleSpiritRoot", R"({"id":1,"name":"金灵根","expAdd":5,"basePro":1})"}});
        GameData& data = CreateRole();
        // Death is carried out through this screen; a role without one outlives its span.
        data.SetGameMain(&main);
        return data;
    }

    // The role is given the address of this member, so it must stay valid while a test changes the
    // role.
    RecordingMain main;
};

// With a span of 60, the role is alive at 59 and dies on reaching 60, not in the year after. Both
// steps are over when AddAge returns, so the dying state is already cleared by then.
TEST_F(LifeProgressionTest, TheRoleDiesInTheYearItsAgeReachesItsLifeSpan)
{
    GameData& data = LivingRole();
    data.SetAttrValue(AttrEntryShowType::role_life, 60);
    data.age = 58;
    data.AddAge();
    EXPECT_FALSE(data.IsLifeEnd());
    data.AddAge();
    EXPECT_EQ(data.age, 60);
    EXPECT_TRUE(data.IsLifeEnd());
    EXPECT_FALSE(data.IsDying());
    EXPECT_EQ(main.calls, (std::vector<std::string>{"dying", "dead"}));
    EXPECT_EQ(main.messages, (std::vector<std::string>{"<color=red>游戏结束!</color>"}));
    // Once dead, further changes start no dying step.
    data.AddAge();
    data.ChangeLife(-100);
    EXPECT_EQ(main.calls.size(), 2u);
}

// A span cut down to the age ends the life just as ageing does, but is reported as "excess-dying"
// instead of "dying". From 70, -39 leaves 31, still above the age of 30; one year less makes them
// equal, and that is enough.
TEST_F(LifeProgressionTest, CuttingTheLifeSpanToTheAgeIsExcessDying)
{
    GameData& data = LivingRole();
    data.age = 30;
    data.SetAttrValue(AttrEntryShowType::role_life, 70);
    data.AddAttrValue(AttrEntryShowType::role_life, -39);
    EXPECT_FALSE(data.IsLifeEnd());
    data.AddAttrValue(AttrEntryShowType::role_life, -1);
    EXPECT_TRUE(data.IsLifeEnd());
    EXPECT_EQ(main.calls, (std::vector<std::string>{"excess-dying", "dead"}));
}

// An age change made through the attribute takes the same path as AddAge. The jump of 60 years
// passes the span of 50 without landing on it, so the check has to be "at least", not "equal".
TEST_F(LifeProgressionTest, AgeingAnEventAgeChangeAlsoEndsTheLife)
{
    GameData& data = LivingRole();
    data.SetAttrValue(AttrEntryShowType::role_life, 50);
    data.AddAttrValue(AttrEntryShowType::role_age, 60);
    EXPECT_TRUE(data.IsLifeEnd());
    EXPECT_EQ(main.calls, (std::vector<std::string>{"dying", "dead"}));
}

// The age still reaches the span of 10 here, but nothing can carry out the death. The overdue life
// is not forgotten: the next year after a screen is attached, at age 11, ends it.
TEST_F(LifeProgressionTest, WithoutAMainScreenTheLifeDoesNotEnd)
{
    GameData& data = LivingRole();
    data.SetGameMain(nullptr);
    data.SetAttrValue(AttrEntryShowType::role_life, 10);
    data.age = 9;
    data.AddAge();
    EXPECT_FALSE(data.IsLifeEnd());
    data.SetGameMain(&main);
    data.AddAge();
    EXPECT_TRUE(data.IsLifeEnd());
}

// Age and span both stay within 0 to 1000000, and a realm does not fall below 0, however large the
// change.
TEST_F(LifeProgressionTest, AgeAndLifeSpanAreClamped)
{
    GameData& data = LivingRole();
    // Detached because the age reaches the span on the way (both stand at 1000000), which would
    // otherwise end the life in the middle of the checks.
    data.SetGameMain(nullptr);
    data.ChangeAge(-100);
    EXPECT_EQ(data.age, 0);
    data.ChangeLife(2000000000);
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_life), 1000000);
    data.ChangeAge(2000000000);
    EXPECT_EQ(data.age, 1000000);
    data.ChangeLife(-2000000000);
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_life), 0);
    data.ChangeRealm(-7);
    EXPECT_EQ(data.realm, 0);
}

// The cases fit expAdd * (bonus - 90000) / 10000, cut to a whole number and never below 0. For a
// bonus of 125000 and expAdd 4 that is 4 * 3.5 = 14; for 93333 and 3 it is 0.9999, which becomes
// 0; a bonus below 90000 gives 0 and takes nothing away.
TEST_F(LifeProgressionTest, ExperiencePerYear)
{
    GameData& data = LivingRole();
    const struct {
        int32_t bonus;
        int32_t expAdd;
        int32_t perYear;
    } cases[] = {
        {90000, 5, 0}, {0, 5, 0}, {100000, 5, 5}, {125000, 4, 14}, {93333, 3, 0}, {110000, 7, 14}, {-5, 9, 0},
    };
    for (const auto& c : cases) {
        // The table is replaced while the role lives on, so the yearly gain has to come from the
        // row loaded now and not from one remembered earlier.
        LoadRoleTables({{"RoleState", kRealms},
                        {"RoleSpiritRoot", R"({"id":1,"expAdd":)" + std::to_string(c.expAdd) + "}"}});
        data.root = 1;
        data.SetAttrValue(AttrEntryShowType::attr_exp_addition, c.bonus);
        EXPECT_EQ(data.GetExp_AgeAdd(), c.perYear) << c.bonus << " x " << c.expAdd;
        // Experience and age are set back in each pass, so the sums below do not depend on the
        // cases before.
        data.SetAttrValue(AttrEntryShowType::role_exp, 10);
        data.age = 5;
        data.AddAge();
        EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_exp), 10 + c.perYear);
        EXPECT_EQ(data.age, 6);
    }
    // A spirit root without a row yields nothing instead of failing.
    data.root = 99;
    EXPECT_EQ(data.GetExp_AgeAdd(), 0);
}

// A new role is 1 year old, so a span of 2 ends with the first AddAge. That year's 5 points
// (expAdd 5 at a bonus of 100000) are credited all the same.
TEST_F(LifeProgressionTest, ExperienceIsAddedAlsoInTheYearOfDeath)
{
    GameData& data = LivingRole();
    data.root = 1;
    data.SetAttrValue(AttrEntryShowType::attr_exp_addition, 100000);
    data.SetAttrValue(AttrEntryShowType::role_life, 2);
    data.AddAge();
    EXPECT_TRUE(data.IsLifeEnd());
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_exp), 5);
}

// Two ways to be turned away before any roll: one point short of the 300, and a realm that has no
// row at all. Neither spends experience, shows a message nor reports a failed attempt.
TEST_F(LifeProgressionTest, ABreakthroughNeedsTheRealmsExperience)
{
    GameData& data = LivingRole();
    data.SetAttrValue(AttrEntryShowType::role_exp, 299);
    EXPECT_FALSE(data.TryBreakRealm(main));
    EXPECT_TRUE(main.messages.empty());
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_exp), 299);
    data.realm = 50;
    data.SetAttrValue(AttrEntryShowType::role_exp, 100000);
    EXPECT_FALSE(data.TryBreakRealm(main));
    EXPECT_TRUE(main.calls.empty());
}

// The price comes from the row being left and the gains from the row being entered: 300 - 300 = 0
// experience, 70 + 100 = 170 years. The force bonus counts in ten-thousandths, so 5000 adds half:
// 20 * 1.5 = 30, and the message names this raised amount.
TEST_F(LifeProgressionTest, ASuccessfulBreakthroughRaisesRealmLifeAndForce)
{
    GameData& data = LivingRole();
    data.SetAttrValue(AttrEntryShowType::role_exp, 300);
    data.SetAttrValue(AttrEntryShowType::role_life, 70);
    data.SetAttrValue(AttrEntryShowType::attr_wuli_addition, 5000);
    EXPECT_TRUE(data.TryBreakRealm(main));
    EXPECT_EQ(data.realm, 1);
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_exp), 0);
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_life), 170);
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::attr_wuli), 30);
    EXPECT_EQ(main.messages, (std::vector<std::string>{"成功突破境界[筑基],!武力值增加了30点"}));
    EXPECT_EQ(main.headers, (std::vector<std::string>{""}));
    EXPECT_EQ(main.forcedAgeHeaders, (std::vector<bool>{true}));
    EXPECT_EQ(main.calls, (std::vector<std::string>{"success"}));
}

// A bonus of -20000 turns the gain of 10 into 10 * (1 - 2) = -10, and the 4 points given
// beforehand become -6, so force is not held at 0. The sentence about added force appears only for
// a real gain.
TEST_F(LifeProgressionTest, ANegativeForceBonusLowersForceWithoutSecondSentence)
{
    GameData& data = LivingRole();
    data.realm = 2;
    data.SetAttrValue(AttrEntryShowType::attr_wuli_addition, -20000);
    data.roleAttr.AddRewardAttPoint(6, 4);
    // Replaces the realm table, because realm 2 is the last one in kRealms and has nothing to
    // break through to.
    LoadRoleTables(
        {{"RoleState", R"({"id":2,"breachProbability":9999},{"id":3,"stateName":"元婴","forceValue":10})"}});
    EXPECT_TRUE(data.TryBreakRealm(main));
    EXPECT_EQ(main.messages, (std::vector<std::string>{"成功突破境界[元婴],!"}));
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::attr_wuli), -6);
}

// Realm 1 loses its roll and the 800 is gone regardless: 900 - 800 = 100. Realm and life span stay
// as they were.
TEST_F(LifeProgressionTest, AFailedBreakthroughSpendsTheExperience)
{
    GameData& data = LivingRole();
    data.realm = 1;
    data.SetAttrValue(AttrEntryShowType::role_exp, 900);
    const int32_t life = data.GetAttrValue(AttrEntryShowType::role_life);
    EXPECT_FALSE(data.TryBreakRealm(main));
    EXPECT_EQ(data.realm, 1);
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_exp), 100);
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_life), life);
    EXPECT_EQ(main.messages, (std::vector<std::string>{"尝试突破境界,失败了!"}));
    EXPECT_EQ(main.calls, (std::vector<std::string>{"failed"}));
}

TEST_F(LifeProgressionTest, BreakthroughOddsFollowTheRealmRowAlone)
{
    LoadRoleTables({{"RoleState", R"({"id":0,"breachProbability":0},{"id":1,"stateName":"筑基"})"}});
    GameData& data = CreateRole();
    // The shown probability includes the bonus; the roll does not.
    data.SetAttrValue(AttrEntryShowType::attr_breach_addition, 10000);
    // The row's 0 plus the bonus of 10000. If the roll used this sum as well, nearly all of the
    // attempts below would succeed.
    EXPECT_EQ(data.GetBreachProbability(), 10000);
    int successes = 0;
    // The realm is set back each time because a success moves the role to realm 1, which has other
    // odds. A few wins are tolerated, since a probability of 0 is not asserted to rule them out;
    // -1 is the value the other tests use for that.
    for (int i = 0; i < 3000; ++i) {
        data.realm = 0;
        successes += data.TryBreakRealm(main) ? 1 : 0;
    }
    EXPECT_LE(successes, 5);
}

// One table in which the role's own realm has a row but the realm after it has none.
struct NoNextRealmCase {
    std::string name;
    // The realm table, the role's realm and experience.
    std::string realms;
    int32_t realm;
    int32_t exp;
    // What remains after paying the exp of the current realm's row.
    int32_t expLeft;
};

// Found by GoogleTest through argument-dependent lookup, so a failing case prints its name instead
// of its raw bytes.
void PrintTo(const NoNextRealmCase& row, std::ostream* out)
{
    *out << row.name;
}

class NoNextRealm : public LifeProgressionTest, public ::testing::WithParamInterface<NoNextRealmCase> {};

// Without a row for the next realm the attempt is still made and paid for, and a winning roll
// ends as a failure: realm and life span stay, the failure triggers are rolled.
TEST_P(NoNextRealm, TheAttemptIsPaidForAndFails)
{
    GameData& data = LivingRole();
    // Must come after LivingRole, which loads kRealms and would overwrite the case's own table.
    LoadRoleTables({{"RoleState", GetParam().realms}});
    data.realm = GetParam().realm;
    data.SetAttrValue(AttrEntryShowType::role_exp, GetParam().exp);
    data.SetAttrValue(AttrEntryShowType::role_life, 90);
    EXPECT_FALSE(data.TryBreakRealm(main));
    EXPECT_EQ(data.realm, GetParam().realm);
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_life), 90);
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_exp), GetParam().expLeft);
    EXPECT_EQ(main.messages, (std::vector<std::string>{"尝试突破境界,失败了!"}));
    EXPECT_EQ(main.calls, (std::vector<std::string>{"failed"}));
}

// The first row pays a price of 0 and keeps its 50; the second pays 300 of 350. In GapInTheTable
// the next realm would be 5, and row 6 does not stand in for it. The generator's names become part
// of the test names, so they must be unique and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, NoNextRealm,
    ::testing::Values(
        NoNextRealmCase{"TopRealmWinningRoll", kRealms, 2, 50, 50},
        NoNextRealmCase{"TopRealmLosingRoll", R"({"id":0,"breachProbability":-1,"exp":300})", 0, 350, 50},
        NoNextRealmCase{"GapInTheTable", R"({"id":4,"breachProbability":9999,"exp":10},{"id":6})", 4, 10, 0},
        NoNextRealmCase{"HighestRealmNumber", R"({"id":1000,"breachProbability":9999,"exp":1})", 1000, 5, 4}),
    [](const ::testing::TestParamInfo<NoNextRealmCase>& info) { return info.param.name; });

// The total lives between 0 and 99999, and a change that would leave this range is refused whole,
// not cut to fit: 99950 + 100 is refused, 99950 + 49 reaches the ceiling exactly.
TEST_F(LifeProgressionTest, MeritsStayWithinRangeAndArePersistedOnGain)
{
    GameData& data = CreateRole();
    data.SetAttrValue(AttrEntryShowType::role_merits, 99950);
    EXPECT_FALSE(data.AddMerits(100));
    EXPECT_EQ(data.GetMerits(), 99950);
    EXPECT_EQ(data.GetCurrentLoopMerits(), 0);
    // Neither setting the attribute nor a refused gain writes the store; the key appears with the
    // first accepted change.
    EXPECT_FALSE(engine::SettingsStore::Instance().HasKey("merits"));
    EXPECT_TRUE(data.AddMerits(49));
    EXPECT_EQ(engine::SettingsStore::Instance().GetInt("merits"), 99999);

    data.SetAttrValue(AttrEntryShowType::role_merits, 30);
    EXPECT_FALSE(data.AddMerits(-50));
    EXPECT_FALSE(data.ReduceMerits(40));
    EXPECT_EQ(data.GetMerits(), 30);
    EXPECT_TRUE(data.AddMerits(-20));
    EXPECT_EQ(data.GetMerits(), 10);
    EXPECT_EQ(engine::SettingsStore::Instance().GetInt("merits"), 10);
    // Setting the total to 30 left this life's earnings at 49. The refused changes do not count,
    // and the accepted loss of 20 does.
    EXPECT_EQ(data.GetCurrentLoopMerits(), 49 - 20);
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_loop_merits), 29);

    // Spending is stored at once and leaves this life's earnings alone.
    EXPECT_TRUE(data.ReduceMerits(10));
    EXPECT_EQ(data.GetMerits(), 0);
    EXPECT_EQ(engine::SettingsStore::Instance().GetInt("merits"), 0);
    EXPECT_EQ(data.GetCurrentLoopMerits(), 29);
}

// Without storing on spending, the next process would start from 120 and hand back the 45 already
// paid.
TEST_F(LifeProgressionTest, MeritsSpentOnTalentsStaySpentInTheNextProcess)
{
    GameData& data = CreateRole();
    ASSERT_TRUE(data.AddMerits(120));
    ASSERT_TRUE(data.ReduceMerits(45));
    // The process ends before any further gain; the next one reads the store.
    engine::SettingsStore::Instance().Open((folder / "settings.json").string());
    // The store is opened again first, so the fresh instance takes its total from what reached the
    // file. It is then fetched through Instance(), not through the old reference.
    GameData::ResetInstance();
    EXPECT_EQ(GameData::Instance().GetMerits(), 75);
}

// Through the attribute, a merit change reports success even when the total cannot take it. The -5
// at a total of 0 is dropped and not owed: the next 7 count in full, for the total and for the
// earnings.
TEST_F(LifeProgressionTest, MeritRewardsThatDoNotFitAreLost)
{
    GameData& data = CreateRole();
    EXPECT_TRUE(data.AddAttrValue(AttrEntryShowType::role_merits, -5));
    EXPECT_EQ(data.GetMerits(), 0);
    EXPECT_TRUE(data.AddAttrValue(AttrEntryShowType::role_merits, 7));
    EXPECT_EQ(data.GetMerits(), 7);
    EXPECT_EQ(data.GetCurrentLoopMerits(), 7);
}

// A life played from one merit total and then moved to another, with the results expected as if it
// had been lived from the second.
struct MoveStartCase {
    const char* name;
    int32_t playedFrom;
    int32_t movedTo;
    int32_t total;
    // The gains accepted from the new start. The price paid is not subtracted, so 30 and 60 give
    // 90.
    int32_t earnings;
    // Whether the gain of 30, the price of 20 and the gain of 60 were taken, in that order, from
    // the new start.
    std::vector<bool> accepted;
};

void PrintTo(const MoveStartCase& c, std::ostream* os)
{
    *os << c.name;
}

class LifeMovedToItsRealStart : public LifeProgressionTest,
                                public ::testing::WithParamInterface<MoveStartCase> {};

// Moving the start replays the journalled changes, so a change may turn from accepted to refused
// or back. From 99950: 99980, then 99960, then 100020 would pass 99999, so the last gain is
// refused, leaving a total of 99960 and earnings of 30.
TEST_P(LifeMovedToItsRealStart, BeforeItFirstReadsTheTotalOrItsEarnings)
{
    // A life gains 30, pays 20 and gains 60 before it first reads its earnings; it is then moved
    // to another start, as a simulator worker does when it learns the life's real start.
    const MoveStartCase& c = GetParam();
    GameData& data = CreateRole();
    data.SetProgress(c.playedFrom, 1);
    GameData::MeritJournal journal;
    int calls = 0;
    // Runs inside the first read of the total or the earnings, early enough for that same read to
    // return the moved values.
    journal.beforeFirstRead = [&] {
        ++calls;
        // Called before the read marks the journal.
        EXPECT_FALSE(journal.totalRead || journal.earningsRead);
        data.MoveLifeStart(c.movedTo);
    };
    data.KeepMeritJournal(&journal);
    data.AddMerits(30);
    data.ReduceMerits(20);
    data.AddMerits(60);
    // Other values read meanwhile call nothing.
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_age), 1);
    EXPECT_EQ(calls, 0);
    // This read sets off the move. The read of the total after it must not do so again, which the
    // count of one call confirms.
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_loop_merits), c.earnings);
    EXPECT_EQ(data.GetAttrValue(AttrEntryShowType::role_merits), c.total);
    // The journal is a local of this test, so the role has to let go of it before it goes out of
    // scope.
    data.KeepMeritJournal(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(journal.earningsRead && journal.totalRead);
    std::vector<bool> accepted;
    for (const GameData::MeritChange& change : journal.changes) {
        accepted.push_back(change.accepted);
    }
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(engine::SettingsStore::Instance().GetInt("merits"), c.total);
}

// The accepted lists hold for movedTo, not for playedFrom. FromNothing was played at 99950, where
// the gain of 60 did not fit; from 0 the steps are 30, 10 and 70.
INSTANTIATE_TEST_SUITE_P(
    Starts, LifeMovedToItsRealStart,
    ::testing::Values(MoveStartCase{"SameStart", 100, 100, 170, 90, {true, true, true}},
                      MoveStartCase{"HigherStartFar", 100, 5000, 5070, 90, {true, true, true}},
                      // The last gain no longer fits under the ceiling.
                      MoveStartCase{"HigherStartNearTheCeiling", 100, 99950, 99960, 30, {true, true, false}},
                      // From the ceiling the first gain is refused too; the price is still paid.
                      MoveStartCase{"FromTheCeiling", 100, 99999, 99979, 0, {false, true, false}},
                      // Played where the last gain was refused, it is taken from a lower start.
                      MoveStartCase{"FromNothing", 99950, 0, 70, 90, {true, true, true}},
                      MoveStartCase{"LowerStartNearTheCeiling", 99950, 99900, 99970, 90, {true, true, true}}),
    [](const ::testing::TestParamInfo<MoveStartCase>& info) { return std::string(info.param.name); });

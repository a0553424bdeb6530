// The history of past lives and the achievements: what an ended life leaves in the data folder,
// the bound on the history, files that cannot be read, and the conditions of achievements over
// the role's values, variables, talents and the counters across lives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/tables/Achievement.h"
#include "engine/services/LogCapture.h"
#include "role/PlayerRecords.h"
#include "tests/role/RoleTestFixture.h"

namespace {

namespace fs = std::filesystem;

// Realm 0 supplies the name expected in a record. Tests that need realm 1 set it on the role
// directly, so no breakthrough roll is involved.
const char* const kRealms =
    R"({"id":0,"stateName":"凡胎","life":60,"breachProbability":0,"exp":300},
       {"id":1,"stateName":"引息","life":100,"breachProbability":0,"exp":800})";
const char* const kTalents = R"({"id":7,"name":"长寿之相","costMerit":0})";
// Starts at "0", so a condition such as 善行>=3 holds only after a test has set the variable.
const char* const kVars = R"({"name":"善行","varType":1,"initValue":"0"})";

// Reads the whole file into a string. A file that cannot be opened gives an empty string, so
// absence has to be checked with fs::exists.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Fixture for lives that are played to their end and then looked up in the shared PlayerRecords. A
// test calls LoadTables first, then lives one or more lives, then reads the history, the
// achievement book or the unlocks of the last life.
class PlayerRecordsTest : public RoleTest {
protected:
    void SetUp() override
    {
        RoleTest::SetUp();
        // PlayerRecords is shared by the whole process, so keeping is switched on here whatever
        // ran before.
        PlayerRecords::Instance().SetKeeping(true);
    }
    void TearDown() override
    {
        // Undone for the tests that switch keeping off. The achievement table is emptied for the
        // same reason: it is global, and its rows would otherwise be tested on lives in other
        // suites.
        PlayerRecords::Instance().SetKeeping(true);
        config::export_::excel::Achievement::LoadConfigs(MemoryTables({}));
        RoleTest::TearDown();
    }

    // Loads the tables with these achievement rows.
    static void LoadTables(const std::string& achievements)
    {
        // The achievement rows are given as JSON text. An empty string loads a table without
        // achievements, for tests that look at the history alone.
        LoadRoleTables({{"RoleState", kRealms}, {"RoleTalent", kTalents}, {"VarTmpl", kVars}});
        config::export_::excel::Achievement::LoadConfigs(MemoryTables({{"Achievement", achievements}}));
    }

    // Creates a role (holding talent 7 when `talented`), lets `years` pass, then ends its life.
    GameData& LiveAndDie(int years, bool talented = false)
    {
        std::vector<RoleAttributes::TalentRow> ts;
        if (talented) {
            ts.push_back(config::export_::excel::RoleTalent::Find(7));
        }
        GameData& data = CreateRole(1, ts);
        data.SetGameMain(&main);
        // Far above the ages used here, so the years cannot end the life before the test does.
        data.SetAttrValue(AttrEntryShowType::role_life, 1000);
        for (int i = 0; i < years; ++i) {
            data.AddAge();
        }
        // Noted before the death, because the record made at the end takes the last event text.
        // The tags are there to show that the record keeps the plain words.
        data.NoteEventText("<sprite=165/>你在<color=red>山中</color>坐化。");
        // Brings the span from 1000 to 0, below the age, which ends the life within this call.
        data.ChangeLife(-1000);
        EXPECT_TRUE(data.IsLifeEnd());
        return data;
    }

    RecordingMain main;
};

// Follows one life from its end into the history: 40 years from age 1 give 41, and both the name
// of realm 0 and the talent's name are stored as text. The event is expected without its sprite
// and colour tags.
TEST_F(PlayerRecordsTest, AnEndedLifeIsRecordedInTheDataFolder)
{
    LoadTables("");
    LiveAndDie(40, true);
    const LifeHistory& history = PlayerRecords::Instance().History();
    ASSERT_EQ(history.Records().size(), 1u);
    const LifeHistory::Record& record = history.Records().back();
    EXPECT_EQ(record.life, 1);
    EXPECT_EQ(record.name, "李逍遥");
    EXPECT_EQ(record.age, 41);
    EXPECT_EQ(record.realmName, "凡胎");
    EXPECT_EQ(record.talentNames, (std::vector<std::string>{"长寿之相"}));
    EXPECT_EQ(record.lastEvent, "你在山中坐化。");
    EXPECT_EQ(record.date, PlayerRecords::Today());
    EXPECT_EQ(history.GetTotals().lives, 1);
    EXPECT_EQ(history.GetTotals().longestAge, 41);

    // The file lies beside the settings store and reads back the same.
    LifeHistory again;
    again.Load((folder / LifeHistory::kFileName).string());
    ASSERT_EQ(again.Records().size(), 1u);
    EXPECT_EQ(again.Records().back().lastEvent, "你在山中坐化。");
    EXPECT_EQ(again.GetTotals().longestAge, 41);
}

// Appending 1005 lives to a limit of 1000 drops the five oldest, so the first one left is life 6.
// The totals cover all of them: 1005 * 2 = 2010 merits, and a longest age of 299, since life % 300
// never goes higher.
TEST_F(PlayerRecordsTest, TheHistoryKeepsTheNewestThousandAndCountsEveryLife)
{
    LifeHistory history;
    // No file exists yet. Loading gives an empty history and tells it the path that Save, which
    // takes no argument, writes to later.
    history.Load((folder / "history.json").string());
    for (int life = 1; life <= 1005; ++life) {
        LifeHistory::Record record;
        record.life = life;
        record.age = life % 300;
        record.realm = life == 17 ? 9 : 1;
        record.realmName = life == 17 ? "归墟" : "引息";
        record.merits = 2;
        history.Append(record);
    }
    ASSERT_TRUE(history.Save());
    LifeHistory read;
    read.Load((folder / "history.json").string());
    ASSERT_EQ(read.Records().size(), LifeHistory::kLimit);
    EXPECT_EQ(read.Records().front().life, 6);
    EXPECT_EQ(read.Records().back().life, 1005);
    // The totals still count the lives whose records were dropped.
    EXPECT_EQ(read.GetTotals().lives, 1005);
    EXPECT_EQ(read.GetTotals().bestRealm, 9);
    EXPECT_EQ(read.GetTotals().bestRealmName, "归墟");
    EXPECT_EQ(read.GetTotals().longestAge, 299);
    EXPECT_EQ(read.GetTotals().merits, 2010);
}

// A damaged file must neither stop the game nor be lost. Loading starts with an empty history,
// moves the file to the ".corrupt" name with its content unchanged and logs one warning.
TEST_F(PlayerRecordsTest, AnUnreadableHistoryIsSetAsideAndLeftoverTemporariesRemoved)
{
    const fs::path path = folder / "history.json";
    std::ofstream(path) << "{\"totals\": 3, \"lives\": [";
    // A temporary of a process that died before its rename (no process has id 999999999).
    const fs::path leftover = folder / "history.json.tmp-999999999";
    std::ofstream(leftover) << "half";
    // Has to exist before Load, so that the warning is caught.
    engine::LogCapture log;
    LifeHistory history;
    history.Load(path.string());
    EXPECT_TRUE(history.Records().empty());
    EXPECT_EQ(history.GetTotals().lives, 0);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ReadFile(folder / "history.json.corrupt"), "{\"totals\": 3, \"lives\": [");
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
}

// One achievement condition and the life it is tested on.
struct UnlockCase {
    const char* name;
    const char* condition;
    // Written into the table as a number. 1 has the condition tested as the years pass, 0 leaves
    // it to the end of the life.
    int yearly;
    bool talented;
    int years;
    // Lives played before the one tested.
    int livesBefore;
    bool unlocked;
};

void PrintTo(const UnlockCase& c, std::ostream* os)
{
    *os << c.name;
}

// Runs the same life for each case; the case decides the condition, the talent, the length and the
// lives that came before.
class AchievementUnlock : public PlayerRecordsTest, public ::testing::WithParamInterface<UnlockCase> {};

// The tested life is built by hand instead of with LiveAndDie, because it needs a variable set at
// the start and a realm change on the way.
TEST_P(AchievementUnlock, WhenTheLifeMeetsTheCondition)
{
    const UnlockCase& c = GetParam();
    LoadTables(std::string(R"({"id":5,"name":"试","describe":"试","yearly":)") + std::to_string(c.yearly) +
               R"(,"condition":")" + c.condition + "\"}");
    // These lives only raise the counter across lives. The tested one counts as well, so two
    // before it satisfy lives>=3 and one does not.
    for (int i = 0; i < c.livesBefore; ++i) {
        LiveAndDie(1);
    }
    GameData& data = CreateRole(
        1, c.talented ? std::vector<RoleAttributes::TalentRow>{config::export_::excel::RoleTalent::Find(7)}
                      : std::vector<RoleAttributes::TalentRow>{});
    data.SetGameMain(&main);
    data.SetAttrValue(AttrEntryShowType::role_life, 1000);
    data.GetVarContext().SetVar("善行=3");
    for (int i = 0; i < c.years; ++i) {
        data.AddAge();
        // By now AddAge has run eleven times and the role is 12. The realm changes after that
        // year's test, so the first yearly test to see realm 1 comes at 13, still within the limit
        // of 20.
        if (i == 10) {
            data.realm = 1;
        }
    }
    data.ChangeLife(-1000);
    const AchievementBook& book = PlayerRecords::Instance().Book();
    EXPECT_EQ(book.IsUnlocked(5), c.unlocked);
    // Find(5) is dereferenced below, so these lines are for cases in which the achievement is in
    // the book.
    if (c.unlocked) {
        EXPECT_EQ(book.Find(5)->life, c.livesBefore + 1);
        EXPECT_EQ(book.Find(5)->date, PlayerRecords::Today());
        // The unlock is expected in three places that must agree: the book, the list for the life
        // just ended and that life's history record.
        EXPECT_EQ(PlayerRecords::Instance().LifeUnlocks(), std::vector<int32_t>{5});
        EXPECT_EQ(PlayerRecords::Instance().History().Records().back().achievements, std::vector<int32_t>{5});
        // The book is in the data folder.
        AchievementBook read;
        read.Load((folder / AchievementBook::kFileName).string());
        EXPECT_TRUE(read.IsUnlocked(5));
    }
}

// Role values are named by number: attr_102 is the age and attr_103 the realm. talents>7 asks
// whether the role holds talent 7; it does not compare a count. AgeReached ends at 41 and
// AgeNotReached at 21, on either side of 30.
INSTANTIATE_TEST_SUITE_P(
    Conditions, AchievementUnlock,
    ::testing::Values(
        UnlockCase{"AgeReached", "attr_102>=30", 0, false, 40, 0, true},
        UnlockCase{"AgeNotReached", "attr_102>=30", 0, false, 20, 0, false},
        UnlockCase{"Talent", "talents>7", 0, true, 1, 0, true},
        UnlockCase{"TalentLacking", "talents>7", 0, false, 1, 0, false},
        UnlockCase{"Variable", "善行>=3", 0, false, 1, 0, true},
        UnlockCase{"CounterOfLives", "lives>=3", 0, false, 1, 2, true},
        UnlockCase{"TooFewLives", "lives>=3", 0, false, 1, 1, false},
        // At the end the role is 41 and in realm 1: only a yearly test sees it young.
        UnlockCase{"YoungBreakthroughSeenYearly", "attr_102<=20&&attr_103>=1", 1, false, 40, 0, true},
        UnlockCase{"YoungBreakthroughAtTheEnd", "attr_102<=20&&attr_103>=1", 0, false, 40, 0, false}),
    [](const ::testing::TestParamInfo<UnlockCase>& info) { return std::string(info.param.name); });

// The second life meets the condition too, but the entry keeps the life that was first.
// LifeUnlocks speaks of the last life alone, so it is empty after the second one.
TEST_F(PlayerRecordsTest, AnAchievementIsUnlockedOnce)
{
    LoadTables(R"({"id":3,"name":"试","describe":"试","condition":"attr_102>=1"})");
    LiveAndDie(1);
    LiveAndDie(1);
    const AchievementBook& book = PlayerRecords::Instance().Book();
    ASSERT_EQ(book.Unlocks().size(), 1u);
    EXPECT_EQ(book.Unlocks().front().life, 1);
    EXPECT_TRUE(PlayerRecords::Instance().LifeUnlocks().empty());
}

// With keeping off, an unlock is not remembered from one life to the next, so the second life
// reports achievement 3 again. Neither the history nor the book leaves a file in the data folder.
TEST_F(PlayerRecordsTest, WithoutKeepingNothingIsWrittenAndEveryLifeCountsWhatItMeets)
{
    LoadTables(R"({"id":3,"name":"试","describe":"试","condition":"attr_102>=1"})");
    PlayerRecords::Instance().SetKeeping(false);
    LiveAndDie(1);
    EXPECT_EQ(PlayerRecords::Instance().LifeUnlocks(), std::vector<int32_t>{3});
    LiveAndDie(1);
    EXPECT_EQ(PlayerRecords::Instance().LifeUnlocks(), std::vector<int32_t>{3});
    EXPECT_TRUE(PlayerRecords::Instance().History().Records().empty());
    EXPECT_FALSE(fs::exists(folder / LifeHistory::kFileName));
    EXPECT_FALSE(fs::exists(folder / AchievementBook::kFileName));
}

// Talents must be read from the role as it is in the tested year, not as it was created: this role
// starts with none.
TEST_F(PlayerRecordsTest, AYearlyTestSeesATalentGainedDuringTheLife)
{
    // The talent comes at 10; at the end the role is 40, too old for the condition.
    LoadTables(R"({"id":4,"name":"试","describe":"试","yearly":1,"condition":"talents>7&&attr_102<=20"})");
    GameData& data = CreateRole(1, {});
    data.SetGameMain(&main);
    data.SetAttrValue(AttrEntryShowType::role_life, 1000);
    for (int i = 0; i < 40; ++i) {
        data.AddAge();
        // The role is 12 when it receives the talent, which leaves the yearly tests from 13 to 20
        // to notice it.
        if (i == 10) {
            data.roleAttr.AddTalent(7);
        }
    }
    data.ChangeLife(-1000);
    EXPECT_EQ(PlayerRecords::Instance().LifeUnlocks(), std::vector<int32_t>{4});
}

// Guards against a stale copy. The second life passes ages 2 to 4 with its own 善行 at 0; had the 3
// of the first life been left in the facts, one of those years would unlock the achievement.
TEST_F(PlayerRecordsTest, AYearlyTestNeverSeesTheVariablesOfTheLifeBefore)
{
    // The end of the first life copies its variables; the second life's years read the other
    // facts only, so its young years do not meet the first life's 善行.
    LoadTables(R"({"id":4,"name":"试","describe":"试","yearly":1,"condition":"善行>=3&&attr_102<=5"})");
    PlayerRecords::Instance().SetKeeping(false);
    GameData& first = CreateRole(1, {});
    first.SetGameMain(&main);
    first.SetAttrValue(AttrEntryShowType::role_life, 1000);
    first.GetVarContext().SetVar("善行=3");
    for (int i = 0; i < 40; ++i) {
        first.AddAge();
    }
    first.ChangeLife(-1000);
    ASSERT_TRUE(first.IsLifeEnd());
    // The first life unlocks nothing either: its young years do not see the variable, and at the
    // end, when it is read, the role is 41 and past the limit of 5.
    EXPECT_TRUE(PlayerRecords::Instance().LifeUnlocks().empty());
    LiveAndDie(3);
    EXPECT_TRUE(PlayerRecords::Instance().LifeUnlocks().empty());
}

// Which variables must be copied depends on the conditions in the table. If that were worked out
// once and kept, the second table's 善行 would be missing at the end of the life and achievement 6
// would stay locked.
TEST_F(PlayerRecordsTest, ATableLoadedAgainBetweenLivesIsReadAfresh)
{
    // The first table names no variable; the second one's condition reads 善行, which the end of
    // the next life must copy.
    LoadTables(R"({"id":3,"name":"试","describe":"试","condition":"attr_102>=1"})");
    PlayerRecords::Instance().SetKeeping(false);
    LiveAndDie(1);
    EXPECT_EQ(PlayerRecords::Instance().LifeUnlocks(), std::vector<int32_t>{3});
    LoadTables(R"({"id":6,"name":"试","describe":"试","condition":"善行>=3"})");
    GameData& data = CreateRole(1, {});
    data.SetGameMain(&main);
    data.SetAttrValue(AttrEntryShowType::role_life, 1000);
    data.GetVarContext().SetVar("善行=3");
    data.AddAge();
    data.ChangeLife(-1000);
    ASSERT_TRUE(data.IsLifeEnd());
    EXPECT_EQ(PlayerRecords::Instance().LifeUnlocks(), std::vector<int32_t>{6});
}

// An achievement condition and the moments by which it must have caused a read of the merits.
struct MeritFactCase {
    const char* name;
    const char* condition;
    int yearly;
    // Whether the total or the earnings were read after three years, with the life still going on.
    bool readYearly;
    // Whether they were read by the end. The marks are not cleared in between, so a yearly read
    // still shows here.
    bool readAtTheEnd;
};

void PrintTo(const MeritFactCase& c, std::ostream* os)
{
    *os << c.name;
}

class MeritFactsRead : public PlayerRecordsTest, public ::testing::WithParamInterface<MeritFactCase> {};

// Uses the role's merit journal as a detector: it marks the first read of the total or of the
// earnings, and this test looks at the marks once before and once after the death.
TEST_P(MeritFactsRead, OnlyWhereAConditionTestedThenNamesThem)
{
    // The years test only the yearly achievements: a life that never reads its earnings or the
    // total plays alike from any total, so they are read only where a tested condition names them.
    const MeritFactCase& c = GetParam();
    LoadTables(std::string(R"({"id":5,"name":"试","describe":"试","yearly":)") + std::to_string(c.yearly) +
               R"(,"condition":")" + c.condition + "\"}");
    GameData& data = CreateRole();
    data.SetGameMain(&main);
    data.SetAttrValue(AttrEntryShowType::role_life, 1000);
    GameData::MeritJournal journal;
    // Attached before the first year, so that a read in any of the three years is noticed.
    data.KeepMeritJournal(&journal);
    for (int i = 0; i < 3; ++i) {
        data.AddAge();
    }
    EXPECT_EQ(journal.earningsRead || journal.totalRead, c.readYearly);
    data.ChangeLife(-1000);
    ASSERT_TRUE(data.IsLifeEnd());
    EXPECT_EQ(journal.earningsRead || journal.totalRead, c.readAtTheEnd);
    // The journal is a local, and the role would otherwise keep its address after the test.
    data.KeepMeritJournal(nullptr);
}

// attr_110 stands for this life's earnings and attr_100 for the total. Whether the condition holds
// does not matter; naming the value is what makes it be read. NeitherNamed shows that testing
// other values, or recording the life at its end, leaves both marks unset.
INSTANTIATE_TEST_SUITE_P(Conditions, MeritFactsRead,
                         ::testing::Values(MeritFactCase{"EarningsAtTheEnd", "attr_110>=100", 0, false, true},
                                           MeritFactCase{"EarningsYearly", "attr_110>=100", 1, true, true},
                                           MeritFactCase{"TotalAtTheEnd", "attr_100>=100", 0, false, true},
                                           MeritFactCase{"NeitherNamed", "attr_102>=1", 1, false, false}),
                         [](const ::testing::TestParamInfo<MeritFactCase>& info) {
                             return std::string(info.param.name);
                         });

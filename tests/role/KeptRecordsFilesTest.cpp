// The history's and the achievements' files on disk: a life appends one line to the lives file
// and leaves the JSON file as it was, a life that unlocks nothing writes no achievement, reading
// joins the JSON file and the whole lines after it (skipping what the JSON file holds, dropping
// what a kill cut short, cutting that rest off before the next line), the lines are folded into
// the JSON file now and then, and files as the game wrote them before the lives file still load.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/LogCapture.h"
#include "role/AchievementBook.h"
#include "role/LifeHistory.h"
#include "tests/role/RoleTestFixture.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::trunc) << text;
}

LifeHistory::Record Life(int32_t life, int32_t age = 30)
{
    LifeHistory::Record record;
    record.life = life;
    record.name = "李逍遥";
    record.realmName = "凡胎";
    record.age = age;
    record.merits = 1;
    record.date = "2026-12-25";
    return record;
}

// The life numbers of a history's records.
std::vector<int32_t> LivesOf(const LifeHistory& history)
{
    std::vector<int32_t> lives;
    for (const LifeHistory::Record& record : history.Records()) {
        lives.push_back(record.life);
    }
    return lives;
}

// A record as the history's files hold it.
nlohmann::json RecordJson(int32_t life, int32_t age = 30)
{
    const LifeHistory::Record r = Life(life, age);
    return nlohmann::json{
        {"life", r.life},           {"name", r.name},           {"sex", r.sex},
        {"realm", r.realm},         {"realmName", r.realmName}, {"age", r.age},
        {"merits", r.merits},       {"talents", r.talents},     {"talentNames", r.talentNames},
        {"lastEvent", r.lastEvent}, {"date", r.date},           {"achievements", r.achievements}};
}

// A record's line as the lives file holds it.
std::string Line(size_t index, int32_t life, int32_t age = 30)
{
    return std::to_string(index) + " " + RecordJson(life, age).dump() + "\n";
}

}  // namespace

class KeptRecordsFilesTest : public RoleTest {
protected:
    fs::path HistoryPath() const { return folder / LifeHistory::kFileName; }
    fs::path BookPath() const { return folder / AchievementBook::kFileName; }

    // A history of these lives, saved after each.
    LifeHistory SavedHistory(const std::vector<int32_t>& lives)
    {
        LifeHistory history;
        history.Load(HistoryPath().string());
        for (const int32_t life : lives) {
            history.Append(Life(life));
            EXPECT_TRUE(history.Save());
        }
        return history;
    }
    LifeHistory ReadHistory() const
    {
        LifeHistory history;
        history.Load(HistoryPath().string());
        return history;
    }
};

TEST_F(KeptRecordsFilesTest, ALifeAppendsALineAndLeavesTheHistoryFileAsItWas)
{
    LifeHistory history = SavedHistory({1});
    const std::string historyFile = ReadFile(HistoryPath());
    ASSERT_FALSE(historyFile.empty());
    for (const int32_t life : {2, 3}) {
        history.Append(Life(life));
        ASSERT_TRUE(history.Save());
    }
    EXPECT_EQ(ReadFile(HistoryPath()), historyFile);
    EXPECT_EQ(ReadFile(history.LivesPath()), Line(1, 2) + Line(2, 3));
    EXPECT_EQ(fs::path(history.LivesPath()).filename(), "history.lives");
    const LifeHistory read = ReadHistory();
    EXPECT_EQ(LivesOf(read), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(read.GetTotals().lives, 3);
    EXPECT_EQ(read.GetTotals().merits, 3);
}

TEST_F(KeptRecordsFilesTest, ReadingJoinsTheHistoryFileAndTheWholeLinesAfterIt)
{
    struct Case {
        const char* name;
        std::string livesFile;
        std::vector<int32_t> expected;
    };
    // The history file holds lives 1 and 2.
    const Case cases[] = {
        {"lines the history file holds are skipped", Line(0, 1) + Line(1, 2) + Line(2, 3), {1, 2, 3}},
        {"a torn last line is dropped", Line(2, 3) + Line(3, 4).substr(0, 20), {1, 2, 3}},
        {"reading stops at a gap", Line(2, 3) + Line(4, 5), {1, 2, 3}},
        {"reading stops at a line that is no record",
         Line(2, 3) + "3 {\"life\":9}\n" + Line(3, 4),
         {1, 2, 3}},
        {"an empty lives file", "", {1, 2}},
    };
    for (const Case& c : cases) {
        const nlohmann::json totals{
            {"lives", 2}, {"bestRealm", 0}, {"bestRealmName", "凡胎"}, {"longestAge", 30}, {"merits", 2}};
        WriteFile(HistoryPath(),
                  nlohmann::json{{"totals", totals}, {"lives", {RecordJson(1), RecordJson(2)}}}.dump());
        WriteFile(PlayerFileTail::PathBeside(HistoryPath().string(), LifeHistory::kLivesExtension),
                  c.livesFile);
        EXPECT_EQ(LivesOf(ReadHistory()), c.expected) << c.name;
    }
}

TEST_F(KeptRecordsFilesTest, TheLineAfterATornOneIsReadBack)
{
    LifeHistory history = SavedHistory({1, 2});
    // A kill cut the third life's line short.
    std::ofstream(history.LivesPath(), std::ios::app) << Line(2, 3).substr(0, 30);
    LifeHistory again = ReadHistory();
    again.Append(Life(4));
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(ReadFile(again.LivesPath()), Line(1, 2) + Line(2, 4));
    EXPECT_EQ(LivesOf(ReadHistory()), (std::vector<int32_t>{1, 2, 4}));
}

TEST_F(KeptRecordsFilesTest, TheLivesAreFoldedIntoTheHistoryFileNowAndThen)
{
    std::vector<int32_t> lives;
    for (int32_t life = 1; life <= static_cast<int32_t>(LifeHistory::kFoldAfter) + 3; ++life) {
        lives.push_back(life);
    }
    const LifeHistory history = SavedHistory(lives);
    // The first life made the file; the next kFoldAfter were folded into it.
    const nlohmann::json content = nlohmann::json::parse(ReadFile(HistoryPath()));
    EXPECT_EQ(content["lives"].size(), std::min(LifeHistory::kFoldAfter + 1, LifeHistory::kLimit));
    EXPECT_EQ(content["totals"]["lives"], LifeHistory::kFoldAfter + 1);
    EXPECT_EQ(ReadFile(history.LivesPath()), Line(lives.size() - 2, lives.size() - 1) +
                                                 Line(lives.size() - 1, static_cast<int32_t>(lives.size())));
    const LifeHistory read = ReadHistory();
    ASSERT_EQ(read.Records().size(), LifeHistory::kLimit);
    EXPECT_EQ(read.Records().back().life, static_cast<int32_t>(lives.size()));
    EXPECT_EQ(read.GetTotals().lives, static_cast<int64_t>(lives.size()));
}

TEST_F(KeptRecordsFilesTest, AHistoryWrittenWholeStillLoadsAndGoesOn)
{
    // The history as the game kept it in one file, with no lives file.
    WriteFile(
        HistoryPath(),
        R"({"totals":{"lives":7,"bestRealm":2,"bestRealmName":"筑基","longestAge":88,"merits":40},)"
        R"("lives":[{"life":7,"name":"王语嫣","sex":2,"realm":2,"realmName":"筑基","age":88,"merits":5,)"
        R"("talents":[3],"talentNames":["慧根"],"lastEvent":"羽化。","date":"2026-01-02"}]})");
    LifeHistory history = ReadHistory();
    ASSERT_EQ(LivesOf(history), std::vector<int32_t>{7});
    EXPECT_EQ(history.Records().front().talentNames, std::vector<std::string>{"慧根"});
    EXPECT_TRUE(history.Records().front().achievements.empty());
    history.Append(Life(8, 90));
    ASSERT_TRUE(history.Save());
    EXPECT_EQ(ReadFile(history.LivesPath()), Line(7, 8, 90));
    const LifeHistory read = ReadHistory();
    EXPECT_EQ(LivesOf(read), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(read.GetTotals().lives, 8);
    EXPECT_EQ(read.GetTotals().longestAge, 90);
    EXPECT_EQ(read.GetTotals().merits, 41);
}

TEST_F(KeptRecordsFilesTest, AnUnreadableHistorySetsItsLivesFileAsideToo)
{
    LifeHistory history = SavedHistory({1, 2});
    WriteFile(HistoryPath(), "{\"totals\": 3");
    engine::LogCapture log;
    EXPECT_TRUE(ReadHistory().Records().empty());
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 2u);
    EXPECT_EQ(ReadFile(history.LivesPath() + ".corrupt"), Line(1, 2));
    EXPECT_FALSE(fs::exists(history.LivesPath()));
}

TEST_F(KeptRecordsFilesTest, AnUnlockAppendsALineAndASaveWithoutOneWritesNothing)
{
    AchievementBook book;
    book.Load(BookPath().string());
    book.Add({4, 1, "2026-12-25"});
    ASSERT_TRUE(book.Save());
    const std::string bookFile = ReadFile(BookPath());
    ASSERT_FALSE(bookFile.empty());
    ASSERT_TRUE(book.Save());
    EXPECT_EQ(ReadFile(book.UnlocksPath()), "");
    book.Add({9, 3, "2026-12-26"});
    book.Add({4, 5, "2026-12-27"});  // unlocked already
    ASSERT_TRUE(book.Save());
    EXPECT_EQ(ReadFile(BookPath()), bookFile);
    EXPECT_EQ(ReadFile(book.UnlocksPath()), "1 {\"date\":\"2026-12-26\",\"id\":9,\"life\":3}\n");
    EXPECT_EQ(fs::path(book.UnlocksPath()).filename(), "achievements.unlocks");

    // A torn line is dropped and the next unlock goes on after the whole ones.
    std::ofstream(book.UnlocksPath(), std::ios::app) << "2 {\"date\":";
    AchievementBook again;
    again.Load(BookPath().string());
    ASSERT_EQ(again.Unlocks().size(), 2u);
    EXPECT_EQ(again.Find(9)->life, 3);
    again.Add({11, 6, "2026-12-28"});
    ASSERT_TRUE(again.Save());
    AchievementBook read;
    read.Load(BookPath().string());
    ASSERT_EQ(read.Unlocks().size(), 3u);
    EXPECT_EQ(read.Find(11)->date, "2026-12-28");
}

TEST_F(KeptRecordsFilesTest, ABookWrittenWholeStillLoadsAndGoesOn)
{
    WriteFile(BookPath(),
              R"({"unlocked":[{"id":2,"life":1,"date":"2026-01-01"},{"id":2,"life":4,"date":"x"}]})");
    AchievementBook book;
    book.Load(BookPath().string());
    ASSERT_EQ(book.Unlocks().size(), 1u);
    book.Add({6, 5, "2026-02-02"});
    ASSERT_TRUE(book.Save());
    AchievementBook read;
    read.Load(BookPath().string());
    ASSERT_EQ(read.Unlocks().size(), 2u);
    EXPECT_EQ(read.Find(2)->life, 1);
    EXPECT_EQ(read.Find(6)->life, 5);
}

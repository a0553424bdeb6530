// What the player keeps across runs of the game program: lives played in separate processes
// all show on the history screen, a row opens its life's summary, and the achievements screen
// lists every achievement. The data folder is a temporary one (XDG_DATA_HOME).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/FileSystem.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A game whose lives end after a few dozen presses and offer no options: the simulator's small
// data without its option links, and the shipped achievements.
class KeptLives : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() /
               ("lotusreach-kept-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "configs");
        fs::create_directories(root / "data");
        for (const auto& entry :
             fs::directory_iterator(std::string(LOTUS_SOURCE_DIR) + "/tests/tools/fixtures/sim")) {
            fs::copy_file(entry.path(), root / "configs" / entry.path().filename());
        }
        const fs::path events = root / "configs" / "EventTmpl.json";
        const std::string text = engine::FileSystem::ReadAllText(events.string()).value_or("");
        std::ofstream(events) << std::regex_replace(text, std::regex("</?link[^>]*>"), "");
        fs::copy_file(std::string(LOTUS_SOURCE_DIR) + "/resources/configs/Achievement.json",
                      root / "configs" / "Achievement.json");
    }
    void TearDown() override { fs::remove_all(root); }

    // Runs the game headless with this script and seed (none: seeded from the clock); its
    // standard output. The script must succeed.
    std::string Play(const std::string& script, std::optional<int> seed)
    {
        std::ofstream(root / "script.txt") << script;
        const std::string command =
            "XDG_DATA_HOME='" + (root / "data").string() + "' '" + LOTUSREACH + "' --headless" +
            (seed ? " --seed " + std::to_string(*seed) : std::string()) + " --configs '" +
            (root / "configs").string() + "' --script '" + (root / "script.txt").string() + "' >'" +
            (root / "out").string() + "' 2>'" + (root / "err").string() + "'";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << engine::FileSystem::ReadAllText((root / "err").string()).value_or("");
        return engine::FileSystem::ReadAllText((root / "out").string()).value_or("");
    }

    // A script that creates a role, lets auto-advance play its years (it stops when the life
    // ends), opens the game-over screen and goes back to the start.
    static std::string WholeLife()
    {
        return "click StartButton\ntype SurnameInput 林\ntype NameInput 清远\nclick NextButton\nclick "
               "NextButton\n"
               "click AutoAdvance\nwait 120\nclick NextYearButton\nclick RestartButton\n";
    }

    // Creates a role and presses the next-year button `presses` times.
    static std::string LifeOf(int presses)
    {
        std::string script =
            "click StartButton\nclick RandomNameButton\nclick NextButton\nclick NextButton\n";
        return script + Presses(presses);
    }
    static std::string Presses(int presses)
    {
        std::string script;
        for (int i = 0; i < presses; ++i) {
            script += "click NextYearButton\n";
        }
        return script;
    }
    std::string DataFile(const std::string& name) const
    {
        return (root / "data" / "lotusreach" / name).string();
    }
    std::string Errors() const
    {
        return engine::FileSystem::ReadAllText((root / "err").string()).value_or("");
    }

    fs::path root;
};

}  // namespace

TEST_F(KeptLives, LivesPlayedInSeparateProcessesAreAllListedNewestFirst)
{
    for (int seed = 1; seed <= 3; ++seed) {
        Play(WholeLife(), seed);
    }
    const std::vector<std::string> lines =
        Lines(Play("click HistoryButton\nframes 2\nprint Totals/Label\nprint HistoryList\n", 4));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].starts_with("已历3世")) << lines[0];
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(lines[row + 1].starts_with("第" + std::to_string(3 - row) + "世　林清远 | "))
            << lines[row + 1];
        EXPECT_NE(lines[row + 1].find("享年"), std::string::npos);
    }
    // Nothing but the finished files stays in the data folder.
    for (const auto& entry : fs::directory_iterator(root / "data" / "lotusreach")) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

TEST_F(KeptLives, ARowOpensItsLifesSummaryAndBackReturns)
{
    Play(WholeLife(), 1);
    const std::vector<std::string> lines =
        Lines(Play("click HistoryButton\nframes 2\nclick HistoryList/Viewport/Content/0\nprint Summary\n"
                   "print SummaryText\nclick BackButton\nprint Summary\nprint GameHistory\nclick BackButton\n"
                   "print GameStart\n",
                   2));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "active");
    EXPECT_TRUE(lines[1].starts_with("第1世　林清远")) << lines[1];
    EXPECT_NE(lines[1].find("\\n享年："), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "inactive");
    EXPECT_EQ(lines[3], "active");
    EXPECT_EQ(lines[4], "active");
}

TEST_F(KeptLives, TheAchievementsScreenListsLockedHiddenAndUnlockedOnes)
{
    Play(WholeLife(), 1);
    const std::vector<std::string> lines =
        Lines(Play("click AchievementsButton\nframes 2\nprint Count\nprint AchievementsGrid\n", 2));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("已解锁 [1-9][0-9]* / 49"))) << lines[0];
    // The first cells in the table's order: 初窥门径 unlocked by this life, 莲开见性 still locked;
    // hidden ones show nothing of themselves.
    EXPECT_TRUE(lines[1].starts_with("初窥门径 | 头一回破境，踏入引息境。 | 第1世　")) << lines[1];
    EXPECT_EQ(lines[2], "莲开见性 | 修至开莲境。 | 未解锁");
    bool concealed = false;
    for (const std::string& line : lines) {
        concealed = concealed || line == "？？？ | ？？？ | 未解锁";
    }
    EXPECT_TRUE(concealed);
}

TEST_F(KeptLives, AContinuedLifeShowsTheSameLogAndPlaysOnAsIfNeverClosed)
{
    // The whole life in one run; in the other run the same presses, the game closed half way.
    const std::string whole = Play(LifeOf(50) + "log\n", 7);
    fs::remove_all(root / "data");
    const std::string before = Play(LifeOf(25) + "log\n", 7);
    ASSERT_TRUE(fs::exists(DataFile("life.json")));
    // Another seed: the kept life draws from its own kept sources.
    const std::string after =
        Play("print ContinueButton\nclick ContinueButton\nlog\n" + Presses(25) + "log\n", 99);
    ASSERT_TRUE(after.starts_with("active\n" + before)) << after.substr(0, 400);
    EXPECT_EQ(after.substr(std::string("active\n").size() + before.size()), whole);
}

TEST_F(KeptLives, ALifeSeededFromTheClockContinuesWithTheSameLog)
{
    const std::string before = Play(LifeOf(20) + "log\n", std::nullopt);
    const std::string after = Play("click ContinueButton\nlog\n", std::nullopt);
    EXPECT_EQ(after, before);
}

TEST_F(KeptLives, TheContinueButtonShowsOnlyWhileALifeIsKept)
{
    EXPECT_EQ(Play("print ContinueButton\n", 1), "inactive\n");
    Play(LifeOf(5), 1);
    EXPECT_EQ(Play("print ContinueButton\n", 1), "active\n");
    // A finished life leaves nothing to continue.
    Play("click ContinueButton\nclick AutoAdvance\nwait 120\nclick NextYearButton\nprint GameOver\n", 1);
    EXPECT_FALSE(fs::exists(DataFile("life.json")));
    EXPECT_EQ(Play("print ContinueButton\n", 1), "inactive\n");
}

TEST_F(KeptLives, AKeptLifeThatCannotBeContinuedIsSetAsideWithOneLine)
{
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> damage;
    };
    const Case cases[] = {
        {"not JSON", [](const std::string& text) { return text.substr(0, text.size() / 2); }},
        {"another configuration",
         [](const std::string& text) {
             nlohmann::json kept = nlohmann::json::parse(text);
             kept["configVersion"] = "another";
             return kept.dump();
         }},
        {"a member missing",
         [](const std::string& text) {
             nlohmann::json kept = nlohmann::json::parse(text);
             kept.erase("presses");
             return kept.dump();
         }},
    };
    for (const Case& c : cases) {
        fs::remove_all(root / "data");
        Play(LifeOf(5), 1);
        const std::string kept = engine::FileSystem::ReadAllText(DataFile("life.json")).value_or("");
        std::ofstream(DataFile("life.json"), std::ios::trunc) << c.damage(kept);
        EXPECT_EQ(Play("print ContinueButton\n", 1), "inactive\n") << c.name;
        EXPECT_FALSE(fs::exists(DataFile("life.json"))) << c.name;
        EXPECT_TRUE(fs::exists(DataFile("life.json.corrupt"))) << c.name;
        const std::string errors = Errors();
        size_t lines = 0;
        for (size_t at = errors.find("life in progress"); at != std::string::npos;
             at = errors.find("life in progress", at + 1)) {
            ++lines;
        }
        EXPECT_EQ(lines, 1u) << c.name << ": " << errors;
        // A new life can still be played.
        Play(LifeOf(2), 1);
    }
}

// The game killed at random moments of a life: the next start always goes through, offers the
// life kept by the last press it wrote, and leaves no temporary file behind.
TEST_F(KeptLives, KilledAtAnyMomentTheNextStartGoesThroughWithoutTemporaryFiles)
{
    std::ofstream(root / "long.txt") << LifeOf(400);
    std::srand(static_cast<unsigned>(::getpid()));
    for (int round = 0; round < 12; ++round) {
        const std::string command = "XDG_DATA_HOME='" + (root / "data").string() + "' exec '" + LOTUSREACH +
                                    "' --headless --configs '" + (root / "configs").string() +
                                    "' --script '" + (root / "long.txt").string() + "' >/dev/null 2>&1";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::usleep(static_cast<useconds_t>(20000 + std::rand() % 400000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string shown = Play("print ContinueButton\nprint HistoryList\n", 1);
        EXPECT_TRUE(shown.starts_with("active\n") || shown.starts_with("inactive\n")) << shown;
        for (const auto& entry : fs::directory_iterator(root / "data" / "lotusreach")) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
                << "round " << round << ": " << entry.path();
            EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos)
                << "round " << round << ": " << entry.path();
        }
    }
}

// What the player keeps across runs of the game program: lives played in separate processes
// all show on the history screen, a row opens its life's summary, and the achievements screen
// lists every achievement. The data folder is a temporary one (XDG_DATA_HOME).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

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

    // Runs the game headless with this script and seed; its standard output.
    std::string Play(const std::string& script, int seed)
    {
        std::ofstream(root / "script.txt") << script;
        const std::string command = "XDG_DATA_HOME='" + (root / "data").string() + "' '" + LOTUSREACH +
                                    "' --headless --seed " + std::to_string(seed) + " --configs '" +
                                    (root / "configs").string() + "' --script '" +
                                    (root / "script.txt").string() + "' >'" + (root / "out").string() +
                                    "' 2>'" + (root / "err").string() + "'";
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

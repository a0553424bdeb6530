// The kept life's journal on disk: a press appends to the presses file and leaves the life file
// as it was, reading joins both (skipping what the life file holds, dropping what a kill cut
// short), continuing and long lives fold the presses into the life file, and a life file with
// all its presses inside (as the game wrote it before the presses file) still loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "role/LifeSave.h"
#include "tests/role/RoleTestFixture.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

class LifeSaveTest : public RoleTest {
protected:
    void SetUp() override
    {
        RoleTest::SetUp();
        LoadRoleTables(
            {{"RoleState", R"({"id":0,"stateName":"凡胎","life":60,"breachProbability":0,"exp":300})"}});
    }
    void TearDown() override
    {
        Save().OnLifeEnded();
        RoleTest::TearDown();
    }

    static LifeSave& Save() { return LifeSave::Instance(); }

    // Begins a life and records these presses.
    static void Record(const std::vector<int32_t>& presses)
    {
        Save().OnPlayBegins(CreateRole());
        for (const int32_t press : presses) {
            Save().OnPress(press);
        }
    }
    // The presses of the journal read back; empty when none could be read.
    static std::vector<int32_t> ReadPresses()
    {
        const auto journal = Save().Read();
        return journal ? journal->presses : std::vector<int32_t>{};
    }
};

TEST_F(LifeSaveTest, APressAppendsALineAndLeavesTheLifeFileAsItWas)
{
    Record({});
    const std::string lifeFile = ReadFile(Save().Path());
    for (const int32_t press : {0, 12, 0}) {
        Save().OnPress(press);
    }
    EXPECT_EQ(ReadFile(Save().Path()), lifeFile);
    EXPECT_EQ(ReadFile(Save().PressesPath()), "0 0\n1 12\n2 0\n");
    EXPECT_EQ(ReadPresses(), (std::vector<int32_t>{0, 12, 0}));
}

TEST_F(LifeSaveTest, ReadingJoinsTheLifeFileAndTheWholeLinesAfterIt)
{
    struct Case {
        const char* name;
        std::vector<int32_t> inLifeFile;
        const char* pressesFile;  // nullptr: no presses file
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"a life file with its presses and no presses file", {0, 5, 0}, nullptr, {0, 5, 0}},
        {"lines the life file holds are skipped", {0, 5}, "0 0\n1 5\n2 0\n3 9\n", {0, 5, 0, 9}},
        {"a torn last line is dropped", {}, "0 0\n1 7\n2 1", {0, 7}},
        {"reading stops at a gap", {}, "0 0\n2 7\n", {0}},
        {"reading stops at a line that is no press", {0}, "1 3\nxx\n2 0\n", {0, 3}},
        {"an empty presses file", {0}, "", {0}},
    };
    for (const Case& c : cases) {
        Record({});
        nlohmann::json life = nlohmann::json::parse(ReadFile(Save().Path()));
        life["presses"] = c.inLifeFile;
        std::ofstream(Save().Path(), std::ios::trunc) << life.dump();
        fs::remove(Save().PressesPath());
        if (c.pressesFile != nullptr) {
            std::ofstream(Save().PressesPath(), std::ios::trunc) << c.pressesFile;
        }
        EXPECT_EQ(ReadPresses(), c.expected) << c.name;
    }
}

TEST_F(LifeSaveTest, ContinuingFoldsThePressesIntoTheLifeFileAndAppendsAfterThem)
{
    Record({0, 4});
    // A kill cut the third press short.
    std::ofstream(Save().PressesPath(), std::ios::app) << "2 ";
    auto journal = Save().Read();
    ASSERT_TRUE(journal);
    Save().Adopt(std::move(*journal));
    EXPECT_EQ(nlohmann::json::parse(ReadFile(Save().Path()))["presses"], nlohmann::json({0, 4}));
    EXPECT_EQ(ReadFile(Save().PressesPath()), "");
    Save().OnPress(6);
    EXPECT_EQ(ReadFile(Save().PressesPath()), "2 6\n");
    EXPECT_EQ(ReadPresses(), (std::vector<int32_t>{0, 4, 6}));
}

TEST_F(LifeSaveTest, ALongLifeFoldsItsPressesIntoTheLifeFileNowAndThen)
{
    std::vector<int32_t> presses(LifeSave::kCompactAfter + 3, 0);
    presses[1] = 8;
    Record(presses);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(Save().Path()))["presses"].size(), LifeSave::kCompactAfter);
    std::string after;
    for (size_t index = LifeSave::kCompactAfter; index < presses.size(); ++index) {
        after += std::to_string(index) + " 0\n";
    }
    EXPECT_EQ(ReadFile(Save().PressesPath()), after);
    EXPECT_EQ(ReadPresses(), presses);
}

TEST_F(LifeSaveTest, ANewLifeKeepsNoneOfThePressesOfTheLastOne)
{
    Record({0, 3, 0});
    Record({5});
    EXPECT_EQ(ReadPresses(), (std::vector<int32_t>{5}));
}

TEST_F(LifeSaveTest, TheEndOfTheLifeRemovesBothFiles)
{
    Record({0, 3});
    Save().OnLifeEnded();
    EXPECT_FALSE(fs::exists(Save().Path()));
    EXPECT_FALSE(fs::exists(Save().PressesPath()));
    EXPECT_FALSE(Save().Read());
}

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

const std::string kFixture = std::string(LOTUS_SOURCE_DIR) + "/tests/tools/fixtures/sim";

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One run of the simulator: exit status, standard output and standard error.
struct SimRun {
    int status = -1;
    std::string out;
    std::string err;
};

class Simulator : public testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("lotus-sim-test-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs the simulator; `input` becomes its standard input when given.
    SimRun Start(const std::string& arguments, const std::optional<std::string>& input = std::nullopt,
                 const std::string& environment = "")
    {
        const fs::path out = folder / "out.txt";
        const fs::path err = folder / "err.txt";
        const fs::path in = folder / "in.txt";
        std::ofstream(in, std::ios::binary) << input.value_or("");
        const std::string command = environment + " '" + program + "' " + arguments + " <'" + in.string() +
                                    "' >'" + out.string() + "' 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        SimRun run;
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = ReadFile(out);
        run.err = ReadFile(err);
        return run;
    }

    std::string Fixture() const { return "--configs '" + kFixture + "' "; }

    fs::path folder;
    // The simulator program Start runs.
    std::string program = LOTUS_SIM_PATH;
};

std::vector<nlohmann::json> Lines(const std::string& text)
{
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

TEST_F(Simulator, TheSameSeedDataAndOptionsGiveTheSameOutput)
{
    for (const std::string format : {"jsonl", "text"}) {
        const std::string arguments = Fixture() + "--seed 11 --lives 4 --options random --format " + format;
        const SimRun first = Start(arguments);
        const SimRun second = Start(arguments);
        ASSERT_EQ(first.status, 0) << first.err;
        EXPECT_FALSE(first.out.empty());
        EXPECT_EQ(first.out, second.out) << format;
        EXPECT_EQ(first.err, second.err) << format;
    }
    EXPECT_NE(Start(Fixture() + "--seed 11 --lives 4 --format jsonl").out,
              Start(Fixture() + "--seed 12 --lives 4 --format jsonl").out);
}

TEST_F(Simulator, APackageOfTheLooseFilesPlaysTheSameLives)
{
    const std::string package = (folder / "config.bin").string();
    const std::string pack =
        std::string("'") + LOTUS_DATA_PATH + "' pack '" + kFixture + "' -o '" + package + "' >/dev/null";
    ASSERT_EQ(std::system(pack.c_str()), 0);
    const SimRun fromPackage = Start("--package '" + package + "' --seed 8 --lives 3 --format jsonl");
    ASSERT_EQ(fromPackage.status, 0) << fromPackage.err;
    EXPECT_EQ(fromPackage.out, Start(Fixture() + "--seed 8 --lives 3 --format jsonl").out);
}

TEST_F(Simulator, JsonLinesHoldEveryMessageThenTheSummaryOfEachLife)
{
    const SimRun run = Start(Fixture() +
                             "--seed 3 --lives 2 --format jsonl --surname 王 --name 五 --sex 2 --talents 1,2 "
                             "--alloc 4=3,2=20");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<nlohmann::json> lines = Lines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front()["life"], 1);
    EXPECT_EQ(lines.front()["header"], "1岁");
    EXPECT_EQ(lines.front()["content"].get<std::string>().rfind("<sprite=165/>你出生在", 0), 0u);
    EXPECT_EQ(lines.front()["event"], 101);
    int summaries = 0;
    bool quietYearSeen = false;
    for (const nlohmann::json& line : lines) {
        if (!line.contains("summary")) {
            EXPECT_TRUE(line.contains("header") && line.contains("content"));
            // Notices carry no event id; every event text carries the id of its row.
            const std::string content = line["content"].get<std::string>();
            if (content == "这一年过的平平淡淡!") {
                quietYearSeen = true;
                EXPECT_FALSE(line.contains("event")) << line.dump();
            } else if (content.find("山中静坐") != std::string::npos) {
                EXPECT_EQ(line["event"], 201) << line.dump();
            }
            continue;
        }
        ++summaries;
        const nlohmann::json& summary = line["summary"];
        EXPECT_EQ(line["life"], summaries);
        EXPECT_EQ(summary["name"], "王五");
        EXPECT_EQ(summary["sex"], 2);
        EXPECT_EQ(summary["loop"], summaries);
        EXPECT_EQ(summary["talents"].front(), 1);
        EXPECT_EQ(summary["attrs"].size(), 9u);
        EXPECT_GE(summary["age"].get<int>(), summary["life"].get<int>());
        EXPECT_GE(summary["attrs"]["2"].get<int>(), 2);
    }
    EXPECT_EQ(summaries, 2);
    EXPECT_TRUE(quietYearSeen);
    EXPECT_EQ(lines.back()["life"], 2);
    EXPECT_TRUE(lines.back().contains("summary"));
}

// A role of random sex with a drawn name is named for its sex: the fixture's men are 青山 and
// 长风, its women 若雪 and 晚晴.
TEST_F(Simulator, ARandomRoleIsNamedForItsSex)
{
    const SimRun run = Start(Fixture() + "--seed 4 --lives 24 --format jsonl --jobs 4");
    ASSERT_EQ(run.status, 0) << run.err;
    std::set<int> sexes;
    for (const nlohmann::json& line : Lines(run.out)) {
        if (!line.contains("summary")) {
            continue;
        }
        const std::string name = line["summary"]["name"].get<std::string>();
        const int sex = line["summary"]["sex"].get<int>();
        sexes.insert(sex);
        const bool male = name.ends_with("青山") || name.ends_with("长风");
        EXPECT_EQ(male, sex == 1) << name << " of sex " << sex;
    }
    EXPECT_EQ(sexes, (std::set<int>{1, 2}));
}

TEST_F(Simulator, TextOutputShowsWhatAPlayerReads)
{
    const SimRun run = Start(Fixture() + "--seed 5 --lives 1");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("1岁\n你出生在", 0), 0u) << run.out.substr(0, 200);
    EXPECT_EQ(run.out.find('<'), std::string::npos);
    EXPECT_NE(run.out.find("游戏结束!"), std::string::npos);
    // The summary line reads as the rest of the game does.
    const size_t summary = run.out.rfind("\n== ");
    ASSERT_NE(summary, std::string::npos);
    EXPECT_NE(run.out.find("），享年", summary), std::string::npos) << run.out.substr(summary);
    EXPECT_NE(run.out.find("，功德 ", summary), std::string::npos) << run.out.substr(summary);
    EXPECT_NE(run.out.find("（本世 ", summary), std::string::npos) << run.out.substr(summary);
    EXPECT_NE(run.out.find("，第1世\n", summary), std::string::npos) << run.out.substr(summary);
}

TEST_F(Simulator, RefusedCreationsEndWithAMessageAndStatusOne)
{
    struct Case {
        std::string arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"--talents 3", "功德点数不足,无法开启所选天赋!"},
        {"--talents 1,1", "选择重复!"},
        {"--talents 1,2,1,2,1,2", "选择重复!"},
        {"--talents 77", "no talent of id 77"},
    };
    for (const Case& c : cases) {
        const SimRun run = Start(Fixture() + "--seed 1 " + c.arguments);
        EXPECT_EQ(run.status, 1) << c.arguments;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
    }
}

TEST_F(Simulator, TheStoreKeepsMeritsAndLivesAcrossRuns)
{
    const std::string store = (folder / "store.json").string();
    ASSERT_EQ(Start(Fixture() + "--seed 2 --lives 2 --format jsonl --store '" + store + "'").status, 0);
    const SimRun run = Start(Fixture() + "--seed 2 --lives 1 --format jsonl --store '" + store + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out).back()["summary"]["loop"], 3);
}

TEST_F(Simulator, StatisticsCountLivesYearsEventsAndLogLines)
{
    const std::string stats = (folder / "stats.json").string();
    const SimRun run = Start(Fixture() + "--seed 9 --lives 20 --format jsonl --stats '" + stats + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json report = nlohmann::json::parse(ReadFile(stats));
    EXPECT_EQ(report["lives"], 20);
    EXPECT_GT(report["years"].get<int>(), 20);
    EXPECT_GT(report["presses"].get<int>(), report["years"].get<int>());
    EXPECT_EQ(report["eventsShown"]["101"], 20);
    EXPECT_EQ(report["triggersFired"]["0"], 20);
    // The birth event shows at age 1 and realm 0; the breakthrough event only above realm 0.
    EXPECT_EQ(report["eventBands"]["101"], nlohmann::json::array({1, 1, 0, 0}));
    EXPECT_GE(report["eventBands"]["701"][2].get<int>(), 1);
    EXPECT_LE(report["eventBands"]["601"][0].get<int>(), report["eventBands"]["601"][1].get<int>());
    // The second option is never clicked with --options first, the dying event never shows, and
    // group 99 follows an event with options (whose chain the chosen option replaces).
    EXPECT_TRUE(report["eventsNeverShown"].get<std::vector<int>>() == (std::vector<int>{501, 901, 999}));
    int deaths = 0;
    for (const auto& [age, count] : report["deathAges"].items()) {
        deaths += count.get<int>();
    }
    EXPECT_EQ(deaths, 20);
    EXPECT_NE(run.err.find("lives 20"), std::string::npos);
}

// A copy of the fixture whose quiet yearly event names an enemy it never tests for, and whose
// chained event names one only after the enemy was met: the first is counted out of state
// every time it shows, the second never.
TEST_F(Simulator, ContinuityCountsPeopleNamedOutOfStateAndRepeatsByLifeSpan)
{
    const fs::path data = folder / "data";
    fs::copy(kFixture, data);
    const auto edit = [&](const std::string& table, const std::function<void(nlohmann::json&)>& change) {
        const fs::path file = data / (table + ".json");
        nlohmann::json rows = nlohmann::json::parse(ReadFile(file));
        change(rows["data"]);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << rows.dump();
    };
    edit("VarTmpl", [](nlohmann::json& rows) {
        rows.push_back({{"name", "仇敌"}, {"varType", 2}, {"initValue", "无"}});
        rows.push_back({{"name", "仇敌态"}, {"varType", 1}, {"initValue", "0"}});
    });
    edit("EventTmpl", [](nlohmann::json& rows) {
        for (nlohmann::json& row : rows) {
            if (row["id"] == 201) {
                row["desc"] = "{VAR_仇敌}又来寻仇。";
            } else if (row["id"] == 202) {
                row["changeVar"] = "善缘+=1;仇敌=randomRoleName_1;仇敌态=2";
            } else if (row["id"] == 211) {
                row["desc"] = "你又想起了你的仇家。";
                row["varCdt"] = "善缘>0&&仇敌态==2";
            }
        }
    });
    const std::string stats = (folder / "stats.json").string();
    const SimRun run =
        Start("--configs '" + data.string() + "' --seed 4 --lives 20 --format none --stats '" + stats + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json report = nlohmann::json::parse(ReadFile(stats));
    const nlohmann::json& enemy = report["continuity"]["people"]["仇敌"];
    const int untested = report["eventsShown"]["201"].get<int>();
    const int tested = report["eventsShown"]["211"].get<int>();
    ASSERT_GT(untested, 0);
    ASSERT_GT(tested, 0);
    EXPECT_EQ(enemy["named"].get<int>(), untested + tested);
    // Before the first meeting of a life 201 names no one; after it, someone met and alive.
    EXPECT_GT(enemy["outOfState"].get<int>(), 0);
    EXPECT_LT(enemy["outOfState"].get<int>(), untested);
    int lives = 0;
    for (const auto& [band, counts] : report["continuity"]["repeatShareByLifeSpan"].items()) {
        lives += counts["lives"].get<int>();
        EXPECT_GE(counts["medianRepeatShare"].get<double>(), 0.0) << band;
        EXPECT_LE(counts["medianRepeatShare"].get<double>(), 1.0) << band;
    }
    EXPECT_EQ(lives, 20);
    EXPECT_NE(run.err.find("people named out of state: 仇敌 " +
                           std::to_string(enemy["outOfState"].get<int>()) + "/"),
              std::string::npos)
        << run.err;
}

// A fixture whose story contradicts itself in every way the statistics count: a farewell (211) the
// years go on after, and whose "最后一次回望" the encounters (202) tell again; a realm's first (201)
// whose years since the realm no one keeps; and a chain that records a flag, an arc's stage and an
// enemy silently (203), so that the callback (212) and the stage event (601), which names the enemy
// as someone known, come with no setup shown.
TEST_F(Simulator, ContinuityCountsTheStoriesThatContradictThemselves)
{
    const fs::path data = folder / "data";
    fs::copy(kFixture, data);
    const auto edit = [&](const std::string& table, const std::function<void(nlohmann::json&)>& change) {
        const fs::path file = data / (table + ".json");
        nlohmann::json rows = nlohmann::json::parse(ReadFile(file));
        change(rows["data"]);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << rows.dump();
    };
    edit("VarTmpl", [](nlohmann::json& rows) {
        rows.push_back({{"name", "往事"}, {"varType", 3}, {"initValue", "[]"}});
        rows.push_back({{"name", "临终"}, {"varType", 1}, {"initValue", "0"}});
        rows.push_back({{"name", "境龄"}, {"varType", 1}, {"initValue", "0"}});
        rows.push_back({{"name", "师徒阶"}, {"varType", 1}, {"initValue", "0"}});
        rows.push_back({{"name", "仇敌"}, {"varType", 2}, {"initValue", "无"}});
        rows.push_back({{"name", "仇敌态"}, {"varType", 1}, {"initValue", "0"}});
    });
    edit("EventTmpl", [](nlohmann::json& rows) {
        for (nlohmann::json& row : rows) {
            const int id = row["id"].get<int>();
            if (id == 201) {
                row["varCdt"] = "境龄<=3";
            } else if (id == 202) {
                row["desc"] = "路遇{randomRoleName_3}，回望来路，结下善缘。";
            } else if (id == 203) {
                row["changeVar"] = "往事+=约定;师徒阶=1;仇敌=randomRoleName_1;仇敌态=2";
            } else if (id == 211) {
                row["desc"] = "你最后一次回望{VAR_家乡}，知道自己熬不到开春了。";
                row["changeVar"] = "临终=1";
            } else if (id == 212) {
                row["desc"] = "你想起了当年的约定。";
                row["varCdt"] = "往事>约定";
            } else if (id == 601) {
                row["desc"] = "{VAR_仇敌}远远地看了你一眼。";
                row["varCdt"] = "师徒阶>=1";
                row["changeVar"] = "师徒阶=2";
            }
        }
    });
    const std::string stats = (folder / "stats.json").string();
    const SimRun run =
        Start("--configs '" + data.string() + "' --seed 4 --lives 20 --format none --stats '" + stats + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json report = nlohmann::json::parse(ReadFile(stats));
    const nlohmann::json& shown = report["eventsShown"];
    const nlohmann::json& story = report["continuity"];
    ASSERT_GT(shown.value("211", 0), 0);
    ASSERT_GT(shown.value("212", 0), 0);
    ASSERT_GT(shown.value("601", 0), 0);
    EXPECT_EQ(story["end"]["farewells"], shown["211"]);
    EXPECT_GT(story["end"]["shownAfterFarewell"].get<int>(), 0);
    EXPECT_EQ(story["end"]["lastTimes"], shown["211"]);
    EXPECT_GT(story["end"]["lastTimeAgain"].get<int>(), 0);
    // The first is on time in the first years of the mortal realm and late after them.
    EXPECT_EQ(story["realmFirsts"]["shown"], shown["201"]);
    EXPECT_GT(story["realmFirsts"]["late"].get<int>(), 0);
    EXPECT_LT(story["realmFirsts"]["late"].get<int>(), shown["201"].get<int>());
    // A life's first stage event is out of order, the later ones not; it is also where the life
    // first names the enemy. Every recall lacks its setup, and so does each of those first namings.
    const int firstStages = story["arcs"]["师徒"]["outOfOrder"].get<int>();
    EXPECT_EQ(story["arcs"]["师徒"]["shown"], shown["601"]);
    EXPECT_GT(firstStages, 0);
    EXPECT_LE(firstStages, 20);
    EXPECT_EQ(story["callbacks"]["shown"].get<int>(), shown["212"].get<int>() + firstStages);
    EXPECT_EQ(story["callbacks"]["withoutSetup"].get<int>(), shown["212"].get<int>() + firstStages);
    EXPECT_NE(run.err.find("story out of order: after a farewell " +
                           std::to_string(story["end"]["shownAfterFarewell"].get<int>())),
              std::string::npos)
        << run.err;
}

// Each case breaks one row of a copy of the fixture. The press that meets the row logs the
// error and stops; the later presses go on, so the life still ends with its summary.
TEST_F(Simulator, BrokenRowsAreLoggedAndTheLifeGoesOn)
{
    struct Case {
        std::string table;
        std::string member;
        nlohmann::json value;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"EventTmpl", "attrCdt", {201, 0}, "error: 触发器模板 属性条件配置错误!"},
        {"EventTmpl", "attrCdt", {102, 9, 1}, "error: cdtType error! 9"},
        {"EventTmpl", "talentCdt", {1}, "error: 触发器模板 天赋条件配置错误!"},
        {"EventTmpl", "varCdt", "家乡", "error: [家乡]VarCondition无法解析!"},
        {"EventTmpl", "rewardAttr", {7, 1}, "error: 触发器模板 属性奖励配置错误!"},
        {"EventTmpl", "nextEventGroupId", 4242, "error: select event failed!4242"},
        {"TriggerTmpl", "proAdd", {4}, "error: 触发器模板 事件概率加成配置错误!"},
    };
    for (const Case& c : cases) {
        const fs::path data = folder / "data";
        fs::remove_all(data);
        fs::copy(kFixture, data);
        const fs::path file = data / (c.table + ".json");
        nlohmann::json table = nlohmann::json::parse(ReadFile(file));
        // The birth event (always shown at age 1), or the yearly trigger that has a bonus.
        for (nlohmann::json& row : table["data"]) {
            if (row.value("id", 0) == 101 || row.contains("proAdd")) {
                row[c.member] = c.value;
            }
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << table.dump();

        const SimRun run = Start("--configs '" + data.string() + "' --seed 1 --lives 1 --format jsonl");
        // The lives go on; the errors logged make the status 2.
        EXPECT_EQ(run.status, 2) << c.message << ": " << run.err;
        EXPECT_NE(run.err.find(c.message + "\n"), std::string::npos) << c.message << ": " << run.err;
        const std::vector<nlohmann::json> lines = Lines(run.out);
        ASSERT_FALSE(lines.empty()) << c.message;
        EXPECT_TRUE(lines.back().contains("summary")) << c.message;
        EXPECT_GT(lines.back()["summary"]["age"].get<int>(), 1) << c.message;
    }
}

TEST_F(Simulator, ALifePastItsPressLimitIsAbandoned)
{
    const SimRun run = Start(Fixture() + "--seed 4 --lives 2 --max-presses 3 --format jsonl");
    // Both lives were played to the limit; the run says that one of them never ended.
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("error: life 1 abandoned after 3 presses"), std::string::npos) << run.err;
    for (const nlohmann::json& line : Lines(run.out)) {
        EXPECT_FALSE(line.contains("summary"));
    }
}

// ---- Interactive mode ----

// The lines a player types: surname, given name, sex, talent numbers, then `after`.
std::string Typed(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The number under which the printed offer `out` of an interactive run lists talent `name`
// (the offer is drawn at random: the same seed draws the same offer).
std::string OfferNumber(const std::string& out, const std::string& name)
{
    const size_t at = out.find(". " + name + " (");
    if (at == std::string::npos) {
        return "?";
    }
    const size_t start = out.rfind(' ', at - 1) + 1;
    return out.substr(start, at - start);
}

TEST_F(Simulator, InteractivePlayGoesFromCreationThroughTheLifeToTheSummary)
{
    // Every later "1" is a next-year press, the first option when options are open, another
    // life after game over; the input then ends, which quits.
    const std::string store = (folder / "store.json").string();
    const std::string arguments = Fixture() + "--seed 5 --interactive --store '" + store + "'";
    const std::string offer = Start(arguments, Typed({"", "", "", "q"})).out;
    fs::remove(store);
    std::vector<std::string> lines = {
        "王", "五", "2", OfferNumber(offer, "悟性") + " " + OfferNumber(offer, "长寿"), "2 3", ""};
    lines.insert(lines.end(), 300, "1");
    const SimRun run = Start(arguments, Typed(lines));
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string expected :
         {". 长寿 (0功德) 寿元+10", "已选 2 条，功德 0/0",
          "  1. 颜值 0+0\n  2. 悟性 3+2\n  3. 根骨 0+0\n  4. 气运 0+0\n  5. 武力 0+0", "剩余点数 7> ",
          "名叫王五。", "：【1】拜入", "还是【2】留在家中？\n选择【1】到【2】> ", "  [1岁 · 凡胎 · 寿元",
          "游戏结束!", "== 游戏结束 (game over) ==\n王五（女），享年", "第1世", "天赋：悟性、长寿",
          "再会。"}) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected;
    }
    // The options are read once, numbered in the event's own text; typed names are not drawn.
    EXPECT_EQ(run.out.find("  1. 拜入"), std::string::npos);
    EXPECT_EQ(run.out.find("随机取名"), std::string::npos);
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.out.find("<color"), std::string::npos);
    EXPECT_NE(ReadFile(store).find("\"loop\": 2"), std::string::npos) << ReadFile(store);
}

// How often `text` holds `part`.
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

TEST_F(Simulator, InteractivePlayAsksAgainForTheOneEntryThatWasRefused)
{
    const std::string surnamePrompt = "姓 (回车随机";
    const std::string namePrompt = "名 (回车随机";
    const std::string sexPrompt = "性别 0 ";
    const std::string talentPrompt = "选择天赋编号";
    const std::string pointsPrompt = "剩余点数 ";
    struct Case {
        std::string name;
        // The entries up to the refused one, the refused one, the entry that is taken, and those
        // up to the start of the life.
        std::vector<std::string> lines;
        std::string tip;
        // The prompt shown again; every other creation prompt is shown once.
        std::string askedAgain;
    };
    const std::string arguments =
        Fixture() + "--seed 1 --interactive --store '" + (folder / "s.json").string() + "'";
    const std::string offer = Start(arguments, Typed({"", "", "", "q"})).out;
    const std::string free = OfferNumber(offer, "长寿");
    const std::string dear = OfferNumber(offer, "天眼");
    const std::vector<Case> cases = {
        {"LongSurname", {"欧阳长风", "李", "", "", "", ""}, "! [姓]最多2个文字!", surnamePrompt},
        {"LongName", {"李", "一二三四五六", "逍遥", "", "", ""}, "! [名字]最多5个文字!", namePrompt},
        {"UnknownSex", {"", "", "3", "1", "", ""}, "! 请输入 0、1 或 2", sexPrompt},
        {"TalentInWords", {"", "", "", "x", "", ""}, "! 请输入天赋编号", talentPrompt},
        {"TalentNotOffered", {"", "", "", free + " 9", free, ""}, "! 没有第9条天赋", talentPrompt},
        {"TalentTwice", {"", "", "", free + " " + free, free, ""}, "! 选择重复!", talentPrompt},
        {"TalentsAboveTheMerits",
         {"", "", "", dear, "", ""},
         "! 功德点数不足,无法开启所选天赋!",
         talentPrompt},
        {"PointsBeyondTheFreeOnes",
         {"", "", "", "", "2 20", ""},
         "! 剩余点数不够，悟性只加了10点",
         pointsPrompt},
        {"NoFreePointsLeft", {"", "", "", "", "1 10", "2", ""}, "! 没有剩余点数了", pointsPrompt},
        {"TakingBackUnplacedPoints", {"", "", "", "", "3 -1", ""}, "! 根骨没有可收回的点数", pointsPrompt},
        {"TakingBackMoreThanPlaced", {"", "", "", "", "4 2", "4 -5", ""}, "! 气运只收回了2点", pointsPrompt},
        {"PointsInWords", {"", "", "", "", "二 2", ""}, "! 请输入“编号 点数”，如 3 2", pointsPrompt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The life that follows is left at once ("q", confirmed by the end of the input).
        const SimRun run = Start(arguments, Typed(c.lines) + "q\n");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Count(run.out, c.tip), 1u) << run.out;
        EXPECT_NE(run.out.find("== 人生"), std::string::npos) << run.out;
        for (const std::string& prompt : {surnamePrompt, namePrompt, sexPrompt, talentPrompt}) {
            EXPECT_EQ(Count(run.out, "\n" + prompt) + Count(run.out, "> " + prompt),
                      prompt == c.askedAgain ? 2u : 1u)
                << prompt << "\n"
                << run.out;
        }
        if (c.askedAgain == pointsPrompt) {
            EXPECT_GE(Count(run.out, pointsPrompt), 2u) << run.out;
        }
    }
}

TEST_F(Simulator, InteractivePlayReadsFullWidthDigitsAndChineseSeparators)
{
    const std::string arguments =
        Fixture() + "--seed 1 --interactive --store '" + (folder / "s.json").string() + "'";
    const std::string offer = Start(arguments, Typed({"", "", "", "q"})).out;
    const std::string wit = OfferNumber(offer, "悟性");
    const std::string life = OfferNumber(offer, "长寿");
    ASSERT_EQ(wit.size(), 1u);
    ASSERT_EQ(life.size(), 1u);
    // "１" is U+FF11: the full-width digits follow U+FF10 in order.
    const auto fullWidth = [](const std::string& digit) {
        return std::string("\xEF\xBC") + static_cast<char>(0x90 + (digit[0] - '0'));
    };
    for (const std::string& picks :
         {fullWidth(wit) + "　" + fullWidth(life), wit + "，" + life, wit + "、" + life, wit + ", " + life}) {
        const SimRun run = Start(arguments, Typed({"", "", "２", picks, "３　２", ""}) + "q\n");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("已选 2 条"), std::string::npos) << picks << "\n" << run.out;
        EXPECT_NE(run.out.find("  3. 根骨 2+0"), std::string::npos) << picks << "\n" << run.out;
        EXPECT_EQ(run.out.find("! "), std::string::npos) << picks << "\n" << run.out;
    }
}

TEST_F(Simulator, InteractivePlayShowsTheNameItDrew)
{
    const SimRun run =
        Start(Fixture() + "--seed 3 --interactive --store '" + (folder / "s.json").string() + "'",
              Typed({"", "", "1", "", ""}) + "q\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string shown = "随机取名：";
    const size_t at = run.out.find(shown);
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::string name = run.out.substr(at + shown.size(), run.out.find('\n', at) - at - shown.size());
    EXPECT_FALSE(name.empty());
    EXPECT_NE(run.out.find("名叫" + name + "。"), std::string::npos) << run.out;
}

TEST_F(Simulator, QuittingDuringALifeAsksFirst)
{
    const std::string store = (folder / "s.json").string();
    const std::string arguments = Fixture() + "--seed 5 --interactive --store '" + store + "'";
    const std::string question = "这一世尚未走完，确定退出吗？";
    // "q", kept on; two years; "q" confirmed.
    const SimRun run = Start(arguments, Typed({"王", "五", "2", "", "", "q", "", "", "", "q", "y", "", ""}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.out, question), 2u) << run.out;
    EXPECT_NE(run.out.find("\n3岁\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\n4岁\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - std::string("再会。\n").size()), "再会。\n");
    EXPECT_NE(ReadFile(store).find("\"loop\": 1"), std::string::npos) << ReadFile(store);
}

TEST_F(Simulator, CtrlCEndsThePlayAsQuitDoesWithTheStoreWhole)
{
    const fs::path store = folder / "s.json";
    const fs::path out = folder / "out.txt";
    const fs::path status = folder / "status.txt";
    const fs::path script = folder / "interrupt.sh";
    // The input stays open, as a terminal's does, while the simulator waits in the life; then it
    // is interrupted.
    std::ofstream(script) << "cd '" << folder.string() << "' && mkfifo in\n"
                          << "'" << LOTUS_SIM_PATH << "' " << Fixture() << "--seed 5 --interactive --store '"
                          << store.string() << "' <in >'" << out.string() << "' 2>&1 &\n"
                          << "sim=$!\n"
                          << "exec 3>in\n"
                          << "printf '王\\n五\\n2\\n\\n\\n\\n\\n' >&3\n"
                          << "for i in $(seq 1 400); do grep -q '3岁' '" << out.string()
                          << "' && break; sleep 0.05; done\n"
                          << "sleep 0.2\n"
                          << "kill -INT $sim\n"
                          << "wait $sim\n"
                          << "echo $? >'" << status.string() << "'\n"
                          << "exec 3>&-\n";
    ASSERT_EQ(std::system(("bash '" + script.string() + "'").c_str()), 0);
    const std::string printed = ReadFile(out);
    EXPECT_EQ(ReadFile(status), "0\n") << printed;
    EXPECT_NE(printed.find("\n3岁\n"), std::string::npos) << printed;
    ASSERT_GE(printed.size(), std::string("再会。\n").size()) << printed;
    EXPECT_EQ(printed.substr(printed.size() - std::string("再会。\n").size()), "再会。\n") << printed;
    const nlohmann::json kept = nlohmann::json::parse(ReadFile(store));
    EXPECT_EQ(kept["loop"], 1);
}

TEST_F(Simulator, InteractiveInputWithoutLineBreaksEndsThePlayWithStatusOne)
{
    // What /dev/zero gives: no player types a line this long.
    const SimRun run = Start("--seed 1 --interactive", std::string(100000, '\0'));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("lotusreach-sim: standard input: a line longer than 4096 bytes"),
              std::string::npos)
        << run.err;
}

TEST_F(Simulator, InteractiveCreationRefusesTalentsAboveTheMeritsHeld)
{
    const SimRun run =
        Start(Fixture() + "--seed 1 --interactive --store '" + (folder / "s.json").string() + "'",
              Typed({"", "", "", "1 2 3", "", "", "", "", "q"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("功德 500/0\n! 功德点数不足,无法开启所选天赋!"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("== 分配属性"), std::string::npos);
}

TEST_F(Simulator, InteractivePlayKeepsMeritsAndLivesInThePlayersStore)
{
    const SimRun run = Start(Fixture() + "--seed 1 --interactive", Typed({"", "", "", "", "q"}),
                             "XDG_DATA_HOME='" + folder.string() + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadFile(folder / "lotusreach" / "settings.json").find("\"loop\": 1"), std::string::npos);
}

}  // namespace

TEST_F(Simulator, BadOptionsEndWithOneMessageNamingTheOptionAndStatusOne)
{
    struct Case {
        std::string arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"--talents abc", "lotusreach-sim: --talents: bad value abc\n"},
        {"--talents 1,99999999999", "lotusreach-sim: --talents: bad value 99999999999\n"},
        {"--alloc FOO=3", "lotusreach-sim: --alloc: bad value FOO=3\n"},
        {"--alloc 1=99999999999", "lotusreach-sim: --alloc: bad value 1=99999999999\n"},
        {"--alloc 1=-3", "lotusreach-sim: --alloc: bad value 1=-3\n"},
        {"--alloc 1", "lotusreach-sim: --alloc: bad value 1\n"},
        {"--alloc 999=5", "lotusreach-sim: --alloc: bad value 999=5\n"},
        {"--seed -1", "a seed is a whole number from 0 to 18446744073709551615"},
        {"--seed 18446744073709551616", "a seed is a whole number from 0 to 18446744073709551615"},
        {"--seed 1e23", "a seed is a whole number from 0 to 18446744073709551615"},
        {"--sex 9", "--sex"},
        {"--format xml", "xml"},
        {"--configs /nonexist", "/nonexist"},
        {"--no-such-flag", "--no-such-flag"},
        // Output files are looked at before any life is played.
        {"--stats /tmp", "/tmp is a folder"},
        {"--report /tmp", "/tmp is a folder"},
        {"--stats /nonexist/stats.json", "no folder /nonexist"},
    };
    for (const Case& c : cases) {
        const bool namesSeed = c.arguments.rfind("--seed", 0) == 0;
        const SimRun run = Start((namesSeed ? "" : "--seed 1 ") + c.arguments);
        EXPECT_EQ(run.status, 1) << c.arguments;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.err.find("stoi"), std::string::npos) << c.arguments << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.arguments;
    }
    const SimRun help = Start("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--alloc"), std::string::npos);
}

TEST_F(Simulator, BadInputEndsWithOneLineStatusOneAndNothingLeftBehind)
{
    // Configuration folders, each the fixture with one file taken away, emptied or replaced.
    const auto variant = [&](const std::string& name, const std::function<void(const fs::path&)>& change) {
        const fs::path data = folder / name;
        fs::copy(kFixture, data);
        change(data);
        return data.string();
    };
    const std::string noEvents =
        variant("no-events", [](const fs::path& d) { fs::remove(d / "EventTmpl.json"); });
    const std::string emptyEvents = variant(
        "empty-events", [](const fs::path& d) { std::ofstream(d / "EventTmpl.json", std::ios::trunc); });
    const std::string noRealms =
        variant("no-realms", [](const fs::path& d) { fs::remove(d / "RoleState.json"); });
    const std::string cfgFolder = variant("cfg-folder", [](const fs::path& d) {
        fs::remove(d / "GAMECFG.json");
        fs::create_directory(d / "GAMECFG.json");
    });
    const std::string fifoEvents = variant("fifo-events", [](const fs::path& d) {
        fs::remove(d / "EventTmpl.json");
        ::mkfifo((d / "EventTmpl.json").c_str(), 0600);
    });
    fs::create_directories(folder / "empty");
    fs::create_directories(folder / "store-folder.json");
    ::mkfifo((folder / "fifo.bin").c_str(), 0600);
    std::ofstream(folder / "not-a-folder") << "x";
    // A package of the fixture whose EventTmpl.json entry name lost a bit (now EventTmpl.nson),
    // and one whose entry declares nearly 2 GB.
    const std::string package = (folder / "config.bin").string();
    const std::string pack =
        std::string("'") + LOTUS_DATA_PATH + "' pack '" + kFixture + "' -o '" + package + "' >/dev/null";
    ASSERT_EQ(std::system(pack.c_str()), 0);
    std::string bytes = ReadFile(package);
    const size_t name = bytes.find("EventTmpl.json");
    ASSERT_NE(name, std::string::npos);
    bytes[name + 10] = 'n';
    std::ofstream(folder / "flipped.bin", std::ios::binary) << bytes;
    bytes = ReadFile(package);
    // The first entry's data area starts at the header end; its size field follows 5 bytes of
    // properties.
    const size_t area = static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8);
    bytes.replace(area + 5, 4, std::string("\x80\x93\x9D\x76", 4));  // 1990038400
    std::ofstream(folder / "huge.bin", std::ios::binary) << bytes;

    const std::string tmp = (folder / "tmp").string();
    fs::create_directories(tmp);
    struct Case {
        std::string arguments;
        std::string environment;
        std::string line;  // the whole of standard error
    };
    const std::string f = folder.string();
    const std::vector<Case> cases = {
        {"--store '" + f + "/store-folder.json'", "",
         "lotusreach-sim: settings store " + f + "/store-folder.json cannot be read: is a directory"},
        {"--interactive --store '" + f + "/store-folder.json'", "",
         "lotusreach-sim: settings store " + f + "/store-folder.json cannot be read: is a directory"},
        {"", "TMPDIR='" + f + "/missing'",
         "lotusreach-sim: temporary folder " + f +
             "/missing (TMPDIR): cannot make the settings store there: No such file or directory"},
        {"", "TMPDIR='" + f + "/not-a-folder'",
         "lotusreach-sim: temporary folder " + f +
             "/not-a-folder (TMPDIR): cannot make the settings store there: Not a directory"},
        {"", "TMPDIR=/proc/self",
         "lotusreach-sim: temporary folder /proc/self (TMPDIR): cannot make the settings store there: No "
         "such file or directory"},
        {"--configs '" + noEvents + "'", "", "lotusreach-sim: " + noEvents + "/EventTmpl.json: no such file"},
        {"--configs '" + emptyEvents + "'", "",
         "lotusreach-sim: " + emptyEvents + "/EventTmpl.json: holds no rows"},
        {"--configs '" + noRealms + "'", "", "lotusreach-sim: " + noRealms + "/RoleState.json: no such file"},
        {"--configs '" + cfgFolder + "'", "",
         "lotusreach-sim: " + cfgFolder + "/GAMECFG.json: is a directory"},
        {"--configs '" + fifoEvents + "'", "",
         "lotusreach-sim: " + fifoEvents + "/EventTmpl.json: is not a regular file"},
        {"--configs '" + f + "/empty'", "", "lotusreach-sim: " + f + "/empty/GAMECFG.json: no such file"},
        {"--package /dev/zero", "",
         "lotusreach-sim: cannot read the config package /dev/zero: is not a regular file"},
        {"--package '" + f + "/fifo.bin'", "",
         "lotusreach-sim: cannot read the config package " + f + "/fifo.bin: is not a regular file"},
        {"--package '" + f + "/flipped.bin'", "",
         "lotusreach-sim: " + f + "/flipped.bin: entry EventTmpl.json: missing"},
        {"--package '" + f + "/huge.bin'", "",
         "lotusreach-sim: entry EventTmpl.json: declared size of 1990038400 bytes is over the limit of "
         "67108864 bytes"},
    };
    for (const Case& c : cases) {
        // A read that waited on a FIFO would hang: the run is cut short after a while instead.
        const std::string environment =
            (c.environment.empty() ? "TMPDIR='" + tmp + "'" : c.environment) + " timeout 60";
        const SimRun run = Start("--seed 1 --lives 2 " + c.arguments, std::nullopt, environment);
        EXPECT_EQ(run.status, 1) << c.arguments << c.environment;
        EXPECT_EQ(run.err, c.line + "\n") << c.arguments << c.environment;
        EXPECT_TRUE(run.out.empty()) << c.arguments << c.environment;
        EXPECT_TRUE(fs::is_empty(tmp)) << c.arguments << c.environment;
    }
    EXPECT_TRUE(fs::is_directory(folder / "store-folder.json"));
}

TEST_F(Simulator, ExitStatusesAreInTheHelp)
{
    const SimRun help = Start("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* status : {"0 when", "1 for", "2 when"}) {
        EXPECT_NE(help.out.find(status), std::string::npos) << status;
    }
}

TEST_F(Simulator, AllocationBeyondTheFreePointsStopsWhenThePointsAreUsedUp)
{
    // More than the free points gives the same life as many more, and a later kind gets none.
    const SimRun some = Start(Fixture() + "--seed 3 --format jsonl --alloc 1=1000");
    const SimRun huge = Start(Fixture() + "--seed 3 --format jsonl --alloc 1=2000000000,2=5");
    ASSERT_EQ(some.status, 0) << some.err;
    ASSERT_EQ(huge.status, 0) << huge.err;
    EXPECT_EQ(some.out, huge.out);
}

TEST_F(Simulator, AStoreThatCannotBeWrittenIsReportedOnceForALife)
{
    std::ofstream(folder / "file") << "not a folder";
    const SimRun run =
        Start(Fixture() + "--seed 2 --lives 1 --store '" + (folder / "file" / "store.json").string() + "'");
    size_t reports = 0;
    for (size_t at = run.err.find("could not be written"); at != std::string::npos;
         at = run.err.find("could not be written", at + 1)) {
        ++reports;
    }
    EXPECT_EQ(reports, 1u) << run.err;
}

TEST_F(Simulator, AChosenFolderThatCannotBeLoadedEndsWithTheReasonAndStatusOne)
{
    const fs::path broken = folder / "configs";
    fs::copy(kFixture, broken);
    std::ofstream(broken / "EventTmpl.json", std::ios::trunc) << "{broken";
    const SimRun run = Start("--configs '" + broken.string() + "' --seed 1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("lotusreach-sim: "), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out.substr(0, 200);
}

// Runs recorded with the simulator as it was before its output was made faster: the same seed,
// data and options must still give these bytes. After a deliberate change of the rules or the
// fixture, record them again with the command in the fixture folder's README.
TEST_F(Simulator, OutputMatchesTheRecordedRun)
{
    const std::string recorded = kFixture + "-recorded/life-seed3-random.";
    for (const std::string format : {"text", "jsonl"}) {
        const SimRun run = Start(Fixture() + "--seed 3 --lives 1 --options random --format " + format);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, ReadFile(recorded + format)) << format;
    }
}

// Each life is played from the seed and its number alone, so the number of worker processes
// changes nothing: not the messages, not the log lines, not the statistics, not the store.
TEST_F(Simulator, AnyNumberOfWorkersPlaysTheSameLives)
{
    const auto run = [this](int jobs) {
        const std::string name = "jobs" + std::to_string(jobs);
        const std::string stats = (folder / (name + ".json")).string();
        const std::string store = (folder / (name + "-store.json")).string();
        SimRun result = Start(Fixture() + "--seed 21 --lives 7 --options random --format jsonl --jobs " +
                              std::to_string(jobs) + " --stats '" + stats + "' --store '" + store + "'");
        result.out += ReadFile(stats) + ReadFile(store);
        return result;
    };
    const SimRun one = run(1);
    ASSERT_EQ(one.status, 0) << one.err;
    for (const int jobs : {2, 3, 7, 16}) {
        const SimRun many = run(jobs);
        EXPECT_EQ(many.status, 0) << many.err;
        EXPECT_EQ(many.out, one.out) << jobs << " workers";
        EXPECT_EQ(many.err, one.err) << jobs << " workers";
    }
}

TEST_F(Simulator, ALifeDoesNotDependOnTheLivesBeforeIt)
{
    const std::vector<nlohmann::json> three =
        Lines(Start(Fixture() + "--seed 4 --lives 3 --format jsonl").out);
    const std::vector<nlohmann::json> five =
        Lines(Start(Fixture() + "--seed 4 --lives 5 --format jsonl").out);
    ASSERT_FALSE(three.empty());
    EXPECT_EQ(
        std::vector<nlohmann::json>(five.begin(), five.begin() + static_cast<std::ptrdiff_t>(three.size())),
        three);
    // Lives of one run differ from each other.
    std::vector<std::string> lifeTexts(6);
    for (const nlohmann::json& line : five) {
        lifeTexts[line["life"].get<size_t>()] += line.dump();
    }
    EXPECT_NE(lifeTexts[1], lifeTexts[2]);
}

TEST_F(Simulator, WorkersStopAtARefusedCreationLikeOneProcess)
{
    const SimRun one = Start(Fixture() + "--seed 1 --lives 4 --talents 3 --jobs 1");
    const SimRun many = Start(Fixture() + "--seed 1 --lives 4 --talents 3 --jobs 4");
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(many.status, 1);
    EXPECT_EQ(many.out, one.out);
    EXPECT_EQ(many.err, one.err);
}

// The bars of one chart of an HTML report: data-key to data-value.
std::map<std::string, double> ChartBars(const std::string& html, const std::string& chart)
{
    std::map<std::string, double> bars;
    const size_t start = html.find("<svg data-chart=\"" + chart + "\"");
    if (start == std::string::npos) {
        return bars;
    }
    const size_t end = html.find("</svg>", start);
    const std::regex bar("data-key=\"([^\"]*)\" data-value=\"([^\"]*)\"");
    for (std::sregex_iterator it(html.begin() + static_cast<std::ptrdiff_t>(start),
                                 html.begin() + static_cast<std::ptrdiff_t>(end), bar);
         it != std::sregex_iterator(); ++it) {
        bars[(*it)[1]] = std::stod((*it)[2]);
    }
    return bars;
}

double Sum(const std::map<std::string, double>& bars)
{
    double sum = 0;
    for (const auto& [key, value] : bars) {
        sum += value;
    }
    return sum;
}

TEST_F(Simulator, TheReportsChartsCarryTheNumbersOfTheStatistics)
{
    const std::string stats = (folder / "stats.json").string();
    const std::string page = (folder / "report.html").string();
    const SimRun run = Start(Fixture() + "--seed 6 --lives 30 --options random --format none --stats '" +
                             stats + "' --report '" + page + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.empty());
    const nlohmann::json report = nlohmann::json::parse(ReadFile(stats));
    const std::string html = ReadFile(page);

    // Realms and option picks bar for bar; binned charts add up to what they bin.
    std::map<std::string, double> realms;
    for (const auto& [realm, count] : report["realms"].items()) {
        realms[realm] = count.get<double>();
    }
    EXPECT_EQ(ChartBars(html, "realms"), realms);
    std::map<std::string, double> picks;
    for (const auto& [group, count] : report["optionPicks"].items()) {
        picks[group] = count.get<double>();
    }
    EXPECT_FALSE(picks.empty());
    EXPECT_EQ(ChartBars(html, "optionPicks"), picks);
    EXPECT_EQ(Sum(ChartBars(html, "deathAges")), 30);
    EXPECT_EQ(Sum(ChartBars(html, "merits")), 30);
    // The most shown event is the first bar of its chart, with its count.
    int most = 0;
    double mostCount = 0;
    for (const auto& [id, count] : report["eventsShown"].items()) {
        if (count.get<double>() > mostCount) {
            most = std::stoi(id);
            mostCount = count.get<double>();
        }
    }
    EXPECT_EQ(ChartBars(html, "eventsMost")[std::to_string(most)], mostCount);
    // Quiet-year shares lie between 0 and 1, one bar an age band.
    for (const auto& [band, share] : ChartBars(html, "quietYears")) {
        EXPECT_GE(share, 0.0) << band;
        EXPECT_LE(share, 1.0) << band;
    }
    // One bar per life-span band with lives: the median repeat share of the statistics.
    std::map<std::string, double> repeats;
    for (const auto& [band, counts] : report["continuity"]["repeatShareByLifeSpan"].items()) {
        repeats[band] = counts["medianRepeatShare"].get<double>();
    }
    EXPECT_FALSE(repeats.empty());
    EXPECT_EQ(ChartBars(html, "repeatShares"), repeats);
    // One bar per kind of contradiction of the story, each its count.
    const nlohmann::json& continuity = report["continuity"];
    std::map<std::string, double> story{{"end", continuity["end"]["shownAfterFarewell"].get<double>()},
                                        {"lastTime", continuity["end"]["lastTimeAgain"].get<double>()},
                                        {"realmFirsts", continuity["realmFirsts"]["late"].get<double>()},
                                        {"callbacks", continuity["callbacks"]["withoutSetup"].get<double>()}};
    for (const auto& [arc, counts] : continuity["arcs"].items()) {
        story["arc:" + arc] = counts["outOfOrder"].get<double>();
    }
    EXPECT_EQ(ChartBars(html, "story"), story);
    // Self-contained: nothing is fetched and nothing runs.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("http"), std::string::npos);
}

// The report opened in a real browser: it loads with no console message, and a screenshot of it
// is left in the build folder for a person to look at.
TEST_F(Simulator, TheReportOpensInABrowserWithoutConsoleMessages)
{
    if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "chromium is not installed (scripts/setup-deps installs it)";
    }
    const std::string page = (folder / "report.html").string();
    ASSERT_EQ(Start(Fixture() + "--seed 6 --lives 30 --options random --format none --report '" + page + "'")
                  .status,
              0);
    const std::string browser =
        std::string(
            "chromium --headless --disable-gpu --no-first-run --disable-background-networking "
            "--disable-component-update --disable-sync --enable-logging=stderr --v=0 --user-data-dir='") +
        (folder / "browser").string() + "' " + (::geteuid() == 0 ? "--no-sandbox " : "");
    const std::string screenshot = std::string(LOTUS_BUILD_DIR) + "/report-screenshot.png";
    std::filesystem::remove(screenshot);
    const std::string log = (folder / "browser.log").string();
    const std::string dom = (folder / "dom.html").string();
    ASSERT_EQ(
        std::system((browser + "--dump-dom 'file://" + page + "' >'" + dom + "' 2>'" + log + "'").c_str()),
        0);
    EXPECT_NE(ReadFile(dom).find("最终境界"), std::string::npos);
    ASSERT_EQ(std::system((browser + "--window-size=900,2400 --screenshot='" + screenshot + "' 'file://" +
                           page + "' >/dev/null 2>>'" + log + "'")
                              .c_str()),
              0);
    EXPECT_EQ(ReadFile(log).find("CONSOLE"), std::string::npos) << ReadFile(log);
    EXPECT_GT(std::filesystem::file_size(screenshot), 10000u);
}

namespace {

TEST_F(Simulator, AnInstalledSimulatorReadsTheDataInstalledBesideIt)
{
    // An installed tree: bin/lotusreach-sim and share/lotusreach/resources/configs, holding the
    // fixture's data rather than the shipped one so that the output tells which was read.
    const fs::path prefix = folder / "prefix";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/lotusreach/resources");
    fs::copy_file(LOTUS_SIM_PATH, prefix / "bin/lotusreach-sim");
    fs::copy(kFixture, prefix / "share/lotusreach/resources/configs", fs::copy_options::recursive);
    program = (prefix / "bin/lotusreach-sim").string();
    const SimRun fromInstall = Start("--seed 3 --lives 1 --format jsonl", std::nullopt, "cd / &&");
    program = LOTUS_SIM_PATH;
    const SimRun fromFixture = Start(Fixture() + "--seed 3 --lives 1 --format jsonl");
    ASSERT_EQ(fromInstall.status, 0) << fromInstall.err;
    ASSERT_EQ(fromFixture.status, 0) << fromFixture.err;
    EXPECT_EQ(fromInstall.out, fromFixture.out);
}

// A copy of the simulator's fixture in `folder`, with `edit` applied to its event rows.
std::string FixtureCopy(const fs::path& folder, const std::function<void(nlohmann::json& events)>& edit)
{
    const fs::path copy = folder / "configs";
    fs::create_directories(copy);
    for (const auto& entry : fs::directory_iterator(kFixture)) {
        fs::copy_file(entry.path(), copy / entry.path().filename());
    }
    nlohmann::json events = nlohmann::json::parse(ReadFile(copy / "EventTmpl.json"));
    edit(events["data"]);
    std::ofstream(copy / "EventTmpl.json", std::ios::trunc) << events.dump();
    return "--configs '" + copy.string() + "' ";
}

// The processes whose environment holds `marker`.
std::vector<pid_t> MarkedProcesses(const std::string& marker)
{
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") == std::string::npos &&
            ReadFile(entry.path() / "environ").find(marker) != std::string::npos) {
            found.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return found;
}

}  // namespace

// The statistics count, per 10,000 lives, the lives that meet each achievement, whether unlocked
// before or not; the run keeps no history and no achievements beside its store.
TEST_F(Simulator, StatisticsShowHowOftenEachAchievementIsMet)
{
    const fs::path configs = folder / "configs";
    fs::create_directories(configs);
    for (const auto& entry : fs::directory_iterator(kFixture)) {
        fs::copy_file(entry.path(), configs / entry.path().filename());
    }
    std::ofstream(configs / "Achievement.json")
        << R"({"data": [{"id": 1, "name": "活过", "describe": "活过一岁。", "condition": "attr_102>=2"},)"
        << R"({"id": 2, "name": "长生", "describe": "不可能。", "condition": "attr_102>=99999"}]})";
    const std::string stats = (folder / "stats.json").string();
    const std::string page = (folder / "report.html").string();
    const std::string store = (folder / "store.json").string();
    const SimRun run =
        Start("--configs '" + configs.string() + "' --seed 3 --lives 8 --jobs 2 --format none --stats '" +
              stats + "' --report '" + page + "' --store '" + store + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json report = nlohmann::json::parse(ReadFile(stats));
    EXPECT_EQ(report["achievementsMet"]["1"], 8);
    EXPECT_FALSE(report["achievementsMet"].contains("2"));
    EXPECT_EQ(report["achievementsPer10000Lives"]["1"], 10000.0);
    EXPECT_EQ(report["achievementsPer10000Lives"]["2"], 0.0);
    EXPECT_EQ(ChartBars(ReadFile(page), "achievements"),
              (std::map<std::string, double>{{"1", 10000.0}, {"2", 0.0}}));
    EXPECT_FALSE(fs::exists(folder / "history.json"));
    EXPECT_FALSE(fs::exists(folder / "achievements.json"));
}

TEST_F(Simulator, EachLifeStartsWithTheMeritsTheLifeBeforeItLeftOnAnyNumberOfWorkers)
{
    // A talent of 10 merits, bought in every life from a store that begins with 10: life 1 pays
    // with the stored merits, every later life with what the lives before it earned.
    const std::string configs = [&] {
        const std::string arguments = FixtureCopy(folder, [](nlohmann::json&) {});
        nlohmann::json talents = nlohmann::json::parse(ReadFile(folder / "configs" / "RoleTalent.json"));
        talents["data"].push_back({{"id", 4},
                                   {"name", "惜福"},
                                   {"describe", "十点功德。"},
                                   {"costMerit", 10},
                                   {"randomPro", 0},
                                   {"attrType", {4}},
                                   {"attrValue", {1}}});
        std::ofstream(folder / "configs" / "RoleTalent.json", std::ios::trunc) << talents.dump();
        return arguments;
    }();
    struct Case {
        std::string name;
        std::string talents;
        int price;
    };
    for (const Case& c :
         std::vector<Case>{{"no talents", "", 0}, {"a talent each life", "--talents 4 ", 10}}) {
        std::string first;
        for (const int jobs : {1, 3}) {
            const fs::path store = folder / (c.name + std::to_string(jobs) + ".json");
            std::ofstream(store) << R"({"merits": 10, "loop": 5})";
            const SimRun run = Start(configs + c.talents + "--seed 3 --lives 6 --format jsonl --jobs " +
                                     std::to_string(jobs) + " --store '" + store.string() + "'");
            ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
            int merits = 10;
            int lives = 0;
            for (const nlohmann::json& line : Lines(run.out)) {
                if (!line.contains("summary")) {
                    continue;
                }
                ++lives;
                merits += line["summary"]["loopMerits"].get<int>() - c.price;
                EXPECT_EQ(line["summary"]["merits"], merits) << c.name << ", life " << lives;
                EXPECT_EQ(line["summary"]["loop"], 5 + lives) << c.name;
            }
            EXPECT_EQ(lives, 6) << c.name;
            EXPECT_EQ(nlohmann::json::parse(ReadFile(store)),
                      (nlohmann::json{{"loop", 11}, {"merits", merits}}))
                << c.name;
            if (jobs == 1) {
                first = run.out;
            } else {
                EXPECT_EQ(run.out, first) << c.name;
            }
        }
    }
}

TEST_F(Simulator, LivesThatReadTheMeritTotalOrTheirEarningsPlayAlikeOnAnyNumberOfWorkers)
{
    // Staying at home shows a second event only to a role with more than 12 merits, or (close
    // below the ceiling of 99,999, where gains start to be refused) only to one that earned more
    // anything in this life: the lives that take that way read the total they start with or what
    // they earned, the others do not.
    struct Case {
        std::string name;
        int kind;
        int above;
        int storedMerits;
    };
    const std::vector<Case> cases = {
        {"the total", 100, 12, 0},
        {"the earnings near the ceiling", 110, 0, 99940},
    };
    for (const Case& c : cases) {
        const fs::path caseFolder = folder / std::to_string(c.kind);
        const std::string configs = FixtureCopy(caseFolder, [&](nlohmann::json& events) {
            events.push_back({{"id", 502},
                              {"eventGroupId", 5},
                              {"eventGroupIdWeight", 5},
                              {"desc", "你在家中清点功德。"},
                              {"attrCdt", {c.kind, 1, c.above}}});
        });
        const auto run = [&](int jobs) {
            const fs::path stats = caseFolder / ("stats" + std::to_string(jobs) + ".json");
            const fs::path store = caseFolder / ("store" + std::to_string(jobs) + ".json");
            std::ofstream(store) << "{\"merits\": " << c.storedMerits << "}";
            SimRun result = Start(configs + "--seed 21 --lives 24 --options random --format jsonl --jobs " +
                                  std::to_string(jobs) + " --stats '" + stats.string() + "' --store '" +
                                  store.string() + "'");
            result.out += ReadFile(stats) + ReadFile(store);
            return result;
        };
        const SimRun one = run(1);
        ASSERT_EQ(one.status, 0) << c.name << ": " << one.err;
        ASSERT_NE(one.out.find("你在家中清点功德"), std::string::npos) << c.name;
        for (const int jobs : {2, 3, 7}) {
            const SimRun many = run(jobs);
            EXPECT_EQ(many.status, 0) << c.name << ": " << many.err;
            EXPECT_EQ(many.out, one.out) << c.name << ", " << jobs << " workers";
            EXPECT_EQ(many.err, one.err) << c.name << ", " << jobs << " workers";
        }
    }
}

TEST_F(Simulator, TwoRunsOnOneStoreKeepEachOthersLives)
{
    const fs::path store = folder / "shared.json";
    const std::string run = "'" + std::string(LOTUS_SIM_PATH) + "' " + Fixture() +
                            "--lives 1000 --format none --store '" + store.string() + "'";
    const std::string both = "(" + run + " --seed 1 & " + run + " --jobs 3 --seed 2 & wait)";
    ASSERT_EQ(std::system(both.c_str()), 0);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(store))["loop"], 2000);
}

TEST_F(Simulator, WorkersEndWithTheirParentAndTheTemporaryStoreGoesOnEveryWayOut)
{
    struct Case {
        std::string name;
        int signal;            // sent to the parent; 0: the run's output is read by `head -1`
        bool ignoringSigpipe;  // started with SIGPIPE ignored, as some launchers do
        bool storeRemoved;     // SIGKILL leaves no chance to remove it
    };
    const std::vector<Case> cases = {
        {"head -1", 0, false, true},
        {"SIGTERM", SIGTERM, false, true},
        {"Ctrl-C", SIGINT, false, true},
        {"SIGKILL, SIGPIPE ignored", SIGKILL, true, false},
    };
    for (const Case& c : cases) {
        const fs::path temporary = folder / ("tmp-" + std::to_string(c.signal));
        fs::create_directories(temporary);
        const std::string marker =
            "LOTUS_SIM_TEST_MARK=" + std::to_string(::getpid()) + "-" + std::to_string(c.signal);
        const std::string sim =
            "'" + std::string(LOTUS_SIM_PATH) + "' " + Fixture() + "--lives 100000000 --jobs 4 --seed 1";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setpgid(0, 0);
            ::signal(SIGPIPE, c.ignoringSigpipe ? SIG_IGN : SIG_DFL);
            ::setenv("TMPDIR", temporary.c_str(), 1);
            ::putenv(const_cast<char*>(marker.c_str()));
            const std::string command =
                c.signal == 0 ? sim + " | head -1 >/dev/null" : "exec " + sim + " >/dev/null";
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (c.signal != 0) {
            // Once the workers play, the parent is signalled.
            for (int wait = 0; wait < 500 && MarkedProcesses(marker).size() < 5; ++wait) {
                ::usleep(10000);
            }
            ASSERT_GE(MarkedProcesses(marker).size(), 5u) << c.name;
            ::kill(child, c.signal);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        for (int wait = 0; wait < 300 && !MarkedProcesses(marker).empty(); ++wait) {
            ::usleep(10000);
        }
        EXPECT_TRUE(MarkedProcesses(marker).empty()) << c.name << ": workers outlived their parent";
        if (c.storeRemoved) {
            EXPECT_TRUE(fs::is_empty(temporary)) << c.name << ": the temporary store was left behind";
        }
        for (const pid_t left : MarkedProcesses(marker)) {
            ::kill(left, SIGKILL);
        }
    }
}

// Terminal play shows the totals and the last ten lives at the end of a life, on "h": the lives
// of earlier runs on the same store too, newest first.
TEST_F(Simulator, TerminalPlayShowsThePastLivesOnRequest)
{
    const fs::path configs = folder / "configs";
    fs::create_directories(configs);
    for (const auto& entry : fs::directory_iterator(kFixture)) {
        fs::copy_file(entry.path(), configs / entry.path().filename());
    }
    // Without option links every line of a life is a next-year press.
    const std::string events = ReadFile((configs / "EventTmpl.json").string());
    std::ofstream(configs / "EventTmpl.json") << std::regex_replace(events, std::regex("</?link[^>]*>"), "");
    std::vector<std::string> lines(5, "");
    lines.insert(lines.end(), 400, "h");
    const std::string arguments =
        "--configs '" + configs.string() + "' --interactive --store '" + (folder / "s.json").string() + "'";
    ASSERT_EQ(Start(arguments + " --seed 1", Typed(lines)).status, 0);
    const SimRun run = Start(arguments + " --seed 2", Typed(lines));
    ASSERT_EQ(run.status, 0) << run.err;
    const size_t shown = run.out.find("== 前世 (the last ten lives) ==\n已历2世");
    ASSERT_NE(shown, std::string::npos)
        << run.out.substr(run.out.size() - std::min<size_t>(run.out.size(), 2000));
    const size_t second = run.out.find("\n第2世　", shown);
    const size_t first = run.out.find("\n第1世　", shown);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(second, first);
    EXPECT_NE(run.out.find("享年", second), std::string::npos);
}

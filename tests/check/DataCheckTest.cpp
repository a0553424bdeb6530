/*
 * Runs the configuration check over the shipped tables, which must give no problem, and over
 * copies of them with a fault put in, which must give a problem line holding an expected phrase. A
 * test makes a BrokenCopy, damages one or more of its files through EditRow or Write, hands the
 * folder to DataCheck::Run and searches the returned lines with Mentions. The parameterised suite
 * does this for a table of single-row edits, while the longer tests edit related rows or the text
 * table. One test starts the command line tool as a process instead and looks at its exit status
 * and output streams. The state shared between the steps is the folder on disk, so the edits must
 * be written before the check runs.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tools/lotusreach-check/DataCheck.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The explicit std::string lets the path be joined with +, which two character arrays don't allow.
const std::string kShipped = std::string(LOTUS_SOURCE_DIR) + "/resources/configs";

// Reads a whole file as raw bytes. A file that cannot be opened gives an empty string and no
// error, so a caller that cares must notice the empty text itself.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole content of the file, creating it if need be. The stream is a temporary that
// closes at the end of the statement, so the bytes have left its buffer before a check opens the
// file.
void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A copy of the shipped configuration in a fresh folder, removed with the fixture.
class BrokenCopy {
public:
    // The folder name depends on the process and the running test alone, so two copies alive at
    // once in one test would share a folder and the second would wipe the first. Tests that need
    // several copies declare each one inside the loop body.
    BrokenCopy() : mFolder(fs::temp_directory_path() / FolderName())
    {
        // A run that was killed leaves its folder behind, and a later process may get the same
        // number. Clearing it first keeps old damage out, and copy_file would throw on files that
        // are already there.
        fs::remove_all(mFolder);
        fs::create_directories(mFolder);
        // Only the top level is walked, and copy_file throws on a folder, so this relies on the
        // shipped configuration being a flat set of files.
        for (const auto& entry : fs::directory_iterator(kShipped)) {
            fs::copy_file(entry.path(), mFolder / entry.path().filename());
        }
    }
    // remove_all deletes a symbolic link itself and does not follow it, so a copy holding a link
    // to a device is cleaned up like the others.
    ~BrokenCopy() { fs::remove_all(mFolder); }

    // Rewrites the first row of a table that `pick` accepts.
    void EditRow(const std::string& table, const std::function<bool(const json&)>& pick,
                 const std::function<void(json&)>& edit)
    {
        // Parses the table, edits the row in place and writes the table back, so several calls on
        // one copy add up. If `pick` accepts no row, the table keeps its content and nothing is
        // reported here; a test notices through the problem that is then not found, or through a
        // value its `edit` should have set.
        const fs::path path = mFolder / (table + ".json");
        json file = json::parse(ReadFile(path));
        // The loop variable must be a reference: with a copy, the edit would be lost before the
        // dump.
        for (json& row : file["data"]) {
            if (pick(row)) {
                edit(row);
                // Only the first match in table order changes, which keeps the fault to one row
                // even when `pick` accepts them all.
                break;
            }
        }
        // dump() writes compact text with sorted keys, so the file differs from the shipped one in
        // layout as well, but outside the edited row not in content.
        WriteFile(path, file.dump());
    }
    void Write(const std::string& name, const std::string& text) { WriteFile(mFolder / name, text); }
    std::string Read(const std::string& name) const { return ReadFile(mFolder / name); }
    std::string Folder() const { return mFolder.string(); }

private:
    // One folder per test and process, so that tests (and other builds' runs) may run side by side.
    static std::string FolderName()
    {
        // current_test_info() is null outside a running test, so a BrokenCopy can only be made
        // inside a test body, not as a global or static object.
        std::string name = "lotusreach-check-" + std::to_string(::getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterised tests have a slash in their name. TheFault/ChainLoop would become a folder
        // inside a folder, and the destructor would leave the outer one behind; here it ends in
        // TheFault-ChainLoop instead.
        std::replace(name.begin(), name.end(), '/', '-');
        return name;
    }

    fs::path mFolder;
};

// Picks the first row, for edits that set the broken member outright and so don't depend on what
// the row held.
bool Any(const json&)
{
    return true;
}
// Needed by edits that append to `desc`: reading the member as a string from a row without it
// would throw.
bool EventWithText(const json& row)
{
    return row.contains("desc");
}
// Picks a row that already has statements, so that an edit can extend them as well as replace
// them.
bool EventWithStatements(const json& row)
{
    return row.contains("changeVar");
}
bool FirstEvent(const json& row)
{
    // The contains() test must come first, as reading a missing key of a const json object is
    // undefined in nlohmann::json.
    return row.contains("id") && row["id"] == 101;
}
// An event with a text whose age band reaches past childhood.
bool AdultEvent(const json& row)
{
    // The conditions are a flat list of triples, so index 5 is the third number of the second
    // triple, the upper end of the age band: a band ending in 16 is accepted, one ending in 15 is
    // not. Only `desc` is tested first, so the rows with a text must have at least six numbers
    // here.
    return row.contains("desc") && row["attrCdt"][5].get<int>() > 15;
}
// A one-time event drawn by a trigger row: it tests the flag it records.
bool OneTimeEvent(const json& row)
{
    // The prefix test sees only the start of the condition, so the flag test must stand first in
    // `varCdt`. The row must also have an eventGroupId, which is read without a contains() test.
    return row.contains("desc") && row.contains("varCdt") &&
           row["varCdt"].get<std::string>().starts_with("往事<e") && row["eventGroupId"].get<int>() < 100;
}

// Whether the string member `key` of a row holds `part`.
bool Holds(const json& row, const char* key, const std::string& part)
{
    // A missing member counts as not holding the part, but a member that is there and is no string
    // makes get throw.
    return row.contains(key) && row[key].get<std::string>().find(part) != std::string::npos;
}

// Replaces `part` in the string member `key` of a row.
void Replace(json& row, const char* key, const std::string& part, const std::string& with)
{
    // The part must be there: otherwise find returns npos and replace throws std::out_of_range,
    // which fails the test instead of leaving the row unbroken. Only the first occurrence changes.
    // With 师徒阶>=1&&师徒阶<=1, replacing 师徒阶<=1 by 师徒阶>=0 gives 师徒阶>=1&&师徒阶>=0.
    std::string text = row[key].get<std::string>();
    text.replace(text.find(part), part.size(), with);
    row[key] = text;
}

// Looks for a fragment within single lines, so a test fixes only the telling part of a message and
// not its row number or order. Other problems caused by the same edit don't disturb it.
bool Mentions(const std::vector<std::string>& problems, const std::string& part)
{
    for (const std::string& line : problems) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The other tests lean on this one: a problem found in a damaged copy can be put down to the edit
// only while the undamaged tables give none.
TEST(DataCheck, ShippedConfigurationHasNoProblem)
{
    DataCheck check;
    const std::vector<std::string> problems = check.Run(kShipped);
    // One failure per line shows all the problems of a run at once, not just the first.
    for (const std::string& line : problems) {
        ADD_FAILURE() << line;
    }
    EXPECT_NE(check.Summary().find("no problem found"), std::string::npos);
}

TEST(DataCheck, ALongUnclosedPlaceholderIsReadInOnePass)
{
    // Once a pattern that matched character by character overflowed the stack on such a text.
    BrokenCopy copy;
    copy.EditRow("EventTmpl", EventWithText, [](json& r) {
        // Appends 1 << 20 = 1,048,576 letters after the opening brace and no closing one, so the
        // placeholder runs to the end of the text. The expected message is matched on its first
        // letters only.
        r["desc"] = r["desc"].get<std::string>() + "{VAR_" + std::string(1 << 20, 'a');
    });
    DataCheck check;
    EXPECT_TRUE(Mentions(check.Run(copy.Folder()), "a placeholder that is not closed: {VAR_aaaa"));
}

// One row of the fault table: `pick` chooses the row of `table` (named without .json), `edit`
// breaks it, and `expected` is a fragment of the problem that must follow. `name` becomes part of
// the test's name, so it must be unique and made of letters, digits or underscores.
struct BrokenCase {
    const char* name;
    const char* table;
    std::function<bool(const json&)> pick;
    std::function<void(json&)> edit;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenCase. Without it a parameter would be printed as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os)
{
    *os << c.name;
}

// Carries no state of its own; each case builds its copy in the test body, where the test's name
// is known.
class DataCheckFinds : public ::testing::TestWithParam<BrokenCase> {};

// Breaks one row of a fresh copy and asks for the expected fragment among all the problems. It
// does not ask that this be the only problem, since one edit may break several rules. The first
// problem is printed on failure to show what the check saw instead.
TEST_P(DataCheckFinds, TheFault)
{
    const BrokenCase& c = GetParam();
    BrokenCopy copy;
    copy.EditRow(c.table, c.pick, c.edit);
    DataCheck check;
    const std::vector<std::string> problems = check.Run(copy.Folder());
    EXPECT_TRUE(Mentions(problems, c.expected))
        << "expected a problem mentioning: " << c.expected
        << "\nfirst problem: " << (problems.empty() ? "none" : problems.front());
}

// Each case pairs an edit with the message it must raise. ValueWithMinus, for instance, sets
// 善行=-5, and the check must name the operator =-, because the sign is read together with the
// equals sign. A case added here should pick its row by what the edit needs, as an edit that finds
// no row leaves the tables without a fault and the case fails. The function at the end turns
// `name` into the visible test name.
INSTANTIATE_TEST_SUITE_P(
    Faults, DataCheckFinds,
    ::testing::Values(
        BrokenCase{"TrailingSemicolon", "EventTmpl", EventWithStatements,
                   [](json& r) { r["changeVar"] = r["changeVar"].get<std::string>() + ";"; }, "must not end with"},
        BrokenCase{"ValueWithMinus", "EventTmpl", EventWithStatements, [](json& r) { r["changeVar"] = "善行=-5"; },
                   "has the operator =-"},
        BrokenCase{"UndeclaredVariable", "EventTmpl", EventWithStatements, [](json& r) { r["changeVar"] = "无名=1"; },
                   "does not declare"},
        BrokenCase{"MixedConnectives", "EventTmpl", Any, [](json& r) { r["varCdt"] = "善行>=1&&恶行<=2||名望==0"; },
                   "mixes && and ||"},
        BrokenCase{"SingleEquals", "EventTmpl", Any, [](json& r) { r["varCdt"] = "善行=1"; }, "never true"},
        BrokenCase{"ListEquality", "EventTmpl", Any, [](json& r) { r["varCdt"] = "特性==仁厚"; }, "only takes >"},
        BrokenCase{"ComparisonCode", "EventTmpl", Any, [](json& r) { r["attrCdt"] = json::array({102, 5, 16}); },
                   "comparison code"},
        BrokenCase{"RewardTriples", "EventTmpl", Any, [](json& r) { r["rewardAttr"] = json::array({4, 1, 5, 4}); },
                   "rewardAttr length"},
        BrokenCase{"TalentPairs", "EventTmpl", Any, [](json& r) { r["talentCdt"] = json::array({1}); },
                   "talentCdt length"},
        BrokenCase{"MissingNextGroup", "EventTmpl", Any, [](json& r) { r["nextEventGroupId"] = 9999; },
                   "names group 9999"},
        BrokenCase{"MissingOptionGroup", "EventTmpl", EventWithText,
                   [](json& r) { r.erase("nextEventGroupId"); r["desc"] = r["desc"].get<std::string>() + "<link=evt:9998>走</link>"; },
                   "names group 9998"},
        // A chain back to its own group shows that group's events press after press, and an
        // option back to its own group offers the same choice for ever.
        BrokenCase{"ChainLoop", "EventTmpl", EventWithText,
                   [](json& r) { r["nextEventGroupId"] = r["eventGroupId"]; }, "(chain) loop"},
        BrokenCase{"OptionLoop", "EventTmpl", EventWithText,
                   [](json& r) {
                       // The chain is dropped so that the loop is closed by the option link alone
                       // and is reported as an option loop, not a chain loop.
                       r.erase("nextEventGroupId");
                       // The link takes the row's own group number: a row of group 7 gets
                       // <link=evt:7>, which leads straight back to the offer.
                       r["desc"] = r["desc"].get<std::string>() + "<link=evt:" +
                                   std::to_string(r["eventGroupId"].get<int>()) + ">再来</link>";
                   },
                   "(option) loop"},
        BrokenCase{"UnknownPlaceholder", "EventTmpl", EventWithText,
                   [](json& r) { r["desc"] = r["desc"].get<std::string>() + "{VAR_没有}"; }, "{VAR_没有}"},
        BrokenCase{"UnknownConstantGroup", "EventTmpl", EventWithText,
                   [](json& r) { r["desc"] = r["desc"].get<std::string>() + "{randomConstantValue_77}"; }, "constant group [77]"},
        BrokenCase{"DyingMoment", "TriggerTmpl", Any, [](json& r) { r["triggerTime"] = 4; }, "never show an event"},
        BrokenCase{"OddBonus", "TriggerTmpl", Any, [](json& r) { r["proAdd"] = json::array({4}); }, "not a list of pairs"},
        BrokenCase{"TopRealmBreaks", "RoleState", [](const json& r) { return r["id"] == 13; },
                   [](json& r) { r["exp"] = 100; }, "can break through"},
        BrokenCase{"TalentArrays", "RoleTalent", [](const json& r) { return r.contains("attrType"); },
                   [](json& r) { r["attrValue"] = json::array(); }, "differ in length"},
        BrokenCase{"LongSurname", "SurName", Any, [](json& r) { r["surName"] = "欧阳子"; }, "1 or 2 characters"},
        // The writing rules of the content.
        BrokenCase{"NoAgeBand", "EventTmpl", FirstEvent, [](json& r) { r.erase("attrCdt"); }, "has no age band"},
        BrokenCase{"NoRealmBand", "EventTmpl", FirstEvent, [](json& r) { r["attrCdt"] = json::array({102, 3, 1, 102, 4, 1}); },
                   "has no realm band"},
        BrokenCase{"ChildhoodWordsInAnAdultBand", "EventTmpl", AdultEvent,
                   [](json& r) { r["desc"] = "年幼的你" + r["desc"].get<std::string>(); }, "outside childhood"},
        BrokenCase{"OneTimeEventUnguarded", "EventTmpl", OneTimeEvent, [](json& r) { r.erase("varCdt"); },
                   "so it can happen again"},
        BrokenCase{"AcquiredTwice", "EventTmpl", FirstEvent, [](json& r) { r["changeVar"] = "灵宠=randomConstantValue_6"; },
                   "what a life acquires is drawn once"},
        BrokenCase{"ShownDrawIsASecondDraw", "EventTmpl", FirstEvent,
                   [](json& r) {
                       // The statement and the text below each draw from constant group 6. The
                       // draws are independent, so the life could store one animal while the
                       // player reads of another.
                       r["changeVar"] = "灵宠=randomConstantValue_6;有灵宠=1";
                       // The test for 无 makes the acquisition happen once, unlike in
                       // AcquiredTwice, so the fault left to find is the second draw in the text.
                       r["varCdt"] = "灵宠==无";
                       r["desc"] = "你捡到一只{randomConstantValue_6}。";
                   },
                   "two draws"},
        BrokenCase{"AcquisitionShownUnacquired", "EventTmpl", FirstEvent,
                   [](json& r) { r["desc"] = r["desc"].get<std::string>() + "{VAR_灵宠}跑了过来。"; }, "may not have been acquired"},
        BrokenCase{"ScratchShownUnset", "EventTmpl", FirstEvent,
                   [](json& r) { r["desc"] = r["desc"].get<std::string>() + "{VAR_新友}来了。"; }, "scratch variable"},
        BrokenCase{"ListPrinted", "EventTmpl", FirstEvent,
                   [](json& r) { r["desc"] = r["desc"].get<std::string>() + "你的朋友有{VAR_好友}。"; }, "prints the list"},
        BrokenCase{"PronounOfUnfixedSex", "EventTmpl", FirstEvent,
                   [](json& r) {
                       // The state is tested, so naming the person is allowed. The condition says
                       // nothing of the person's sex, though, and the text uses 他.
                       r["varCdt"] = "道侣态==2";
                       r["desc"] = "{VAR_道侣}回来了，他带了一壶酒。";
                   },
                   "does not fix"},
        BrokenCase{"PronounAgainstSex", "EventTmpl", FirstEvent,
                   [](json& r) { r["desc"] = "母亲{VAR_母亲}回来了，他带了一壶酒。"; }, "every person it names is a woman"},
        BrokenCase{"PronounOfTheChildUnfixed", "EventTmpl", FirstEvent,
                   [](json& r) {
                       // Tests that there is a child but not 子女性, so nothing settles which pronoun
                       // fits.
                       r["varCdt"] = "子女态==2";
                       r["desc"] = "{VAR_子女名}回来了，他带了一壶酒。";
                   },
                   "does not fix"},
        BrokenCase{"PronounAgainstTheChildsSex", "EventTmpl", FirstEvent,
                   [](json& r) {
                       // Here 子女性==2 does settle the sex, as a woman, so the same text as in the
                       // case before now contradicts its own condition instead of being undecided.
                       r["varCdt"] = "子女态==2&&子女性==2";
                       r["desc"] = "{VAR_子女名}回来了，他带了一壶酒。";
                   },
                   "every person it names is a woman"},
        BrokenCase{"ChildNamedUntested", "EventTmpl", FirstEvent,
                   [](json& r) {
                       // Without the erase, a test of 子女态 already in the row could make the name
                       // legitimate.
                       r.erase("varCdt");
                       r["desc"] = "{VAR_子女名}回来了。";
                   },
                   "names [子女] without testing 子女态"},
        BrokenCase{"PersonNamedUntested", "EventTmpl", FirstEvent,
                   [](json& r) {
                       r.erase("varCdt");
                       r["desc"] = "{VAR_仇敌}托人送来一封信。";
                   },
                   "names [仇敌] without testing 仇敌态"},
        BrokenCase{"PersonNamedByPhraseUntested", "EventTmpl", FirstEvent,
                   [](json& r) {
                       r.erase("varCdt");
                       // No placeholder appears here: the child is named by the words 你的孩子 alone,
                       // so the rule has to know phrases as well as variables.
                       r["desc"] = "你的孩子学会了走路。";
                   },
                   "names [子女] without testing 子女态"},
        BrokenCase{"PersonTestedOnlyForNeverMet", "EventTmpl", FirstEvent,
                   [](json& r) {
                       // 师父态 does occur in the condition, but an upper bound also lets the lowest
                       // states through, including never having met. The check must weigh what the
                       // test admits, not just that the variable is mentioned.
                       r["varCdt"] = "师父态<=4";
                       r["desc"] = "{VAR_师父}喝醉了。";
                   },
                   "names [师父] without testing 师父态"},
        BrokenCase{"PersonGivenAFixedText", "EventTmpl", FirstEvent,
                   [](json& r) {
                       r["varCdt"] = "仇敌==无";
                       // The variable is set to a literal text instead of a drawn name. The state
                       // set beside it shows that a person is being introduced.
                       r["changeVar"] = "仇敌=伤者之兄;仇敌态=2";
                   },
                   "gives [仇敌] the fixed text [伤者之兄]"},
        BrokenCase{"ShownAfterItIsCleared", "EventTmpl", FirstEvent, [](json& r) { r["changeVar"] = "家乡=无"; },
                   "shows {VAR_家乡} after its own statements set it to 无"},
        BrokenCase{"ShownAfterTheFarewell", "EventTmpl", FirstEvent,
                   [](json& r) { Replace(r, "varCdt", "临终==0", "年事<3"); },
                   "can be shown after a farewell sign of the end"},
        BrokenCase{"LastTimeOutsideTheEnd", "EventTmpl", FirstEvent,
                   [](json& r) { r["desc"] = "你最后一次回乡，村口的老槐树还在。"; }, "tells a last time (最后一次)"},
        BrokenCase{"AffairsInOrderBeforeTheEnd", "EventTmpl", OneTimeEvent,
                   [](json& r) { r["desc"] = "你开始交代后事，把家里的田契交给了邻居。"; }, "but is no farewell sign"},
        BrokenCase{"FarewellTakenBackWithoutRearming", "EventTmpl",
                   [](const json& r) { return Holds(r, "changeVar", "临终=0") && r.contains("desc"); },
                   [](json& r) { Replace(r, "changeVar", ";往事-=终兆末", ""); }, "without re-arming [终兆末]"},
        BrokenCase{"FirstToldLate", "EventTmpl", [](const json& r) { return Holds(r, "varCdt", "境龄<=10"); },
                   [](json& r) { Replace(r, "varCdt", "境龄<=10", "境龄<=60"); }, "up to 60 years into the realm"},
        BrokenCase{"FirstAcrossRealms", "EventTmpl", [](const json& r) { return Holds(r, "varCdt", "境龄<=10"); },
                   [](json& r) { r["attrCdt"][11] = 13; }, "a realm band of more than one realm"},
        BrokenCase{"FirstUndeclared", "EventTmpl",
                   [](const json& r) { return Holds(r, "varCdt", "境龄<=10") && Holds(r, "desc", "第一次"); },
                   [](json& r) { Replace(r, "varCdt", "境龄<=10&&", ""); }, "without testing 境龄"},
        BrokenCase{"ArcStageOutOfOrder", "EventTmpl", [](const json& r) { return Holds(r, "changeVar", "师徒阶=2"); },
                   [](json& r) { Replace(r, "varCdt", "师徒阶>=1&&", ""); }, "a stage would come out of order"},
        BrokenCase{"ArcStageWithoutTheOneBefore", "EventTmpl",
                   [](const json& r) { return Holds(r, "changeVar", "师徒阶=2"); },
                   [](json& r) { Replace(r, "changeVar", "师徒阶=2", "师徒阶=3"); }, "no event sets stage 2"},
        BrokenCase{"ArcSceneAfterItsEnd", "EventTmpl",
                   [](const json& r) { return Holds(r, "varCdt", "师徒阶>=1&&师徒阶<=1"); },
                   [](json& r) { Replace(r, "varCdt", "师徒阶<=1", "师徒阶>=0"); }, "after the arc [师徒] ended"},
        BrokenCase{"ArcEndedBeforeItBegan", "EventTmpl", [](const json& r) { return Holds(r, "changeVar", "师徒阶=9"); },
                   [](json& r) { Replace(r, "varCdt", "师徒阶>=1&&", ""); }, "without testing that it began"},
        BrokenCase{"RecallWithoutSetup", "EventTmpl", [](const json& r) { return Holds(r, "varCdt", "往事>释仇"); },
                   [](json& r) { Replace(r, "varCdt", "往事>释仇", "往事>从未发生"); },
                   "no event with a text records: the setup is never told"},
        BrokenCase{"OwnSectDrawn", "EventTmpl", [](const json& r) { return r["id"] == 2335; },
                   [](json& r) { Replace(r, "desc", "邻近的一派", "{randomConstantValue_2}"); },
                   "it can draw the role's own sect"},
        BrokenCase{"RewardUntold", "EventTmpl", FirstEvent, [](json& r) { r["rewardAttr"] = json::array({3, 1, 1}); },
                   "without telling \"根骨+1\""},
        BrokenCase{"OldAttributeName", "EventTmpl", FirstEvent,
                   [](json& r) { r["desc"] = r["desc"].get<std::string>() + "（智力+1）"; }, "the text table does not call so"},
        BrokenCase{"TalentWithoutAttributeName", "RoleTalent", [](const json& r) { return r["id"] == 26; },
                   [](json& r) { r["describe"] = "看过的书都记得。"; }, "without naming it 悟性"},
        BrokenCase{"AchievementUnknownKind", "Achievement", Any, [](json& r) { r["condition"] = "attr_55>=1"; },
                   "which is no role value kind"},
        BrokenCase{"AchievementUnknownVariable", "Achievement", Any,
                   [](json& r) { r["condition"] = "无名>=1"; }, "which VarTmpl does not declare"},
        BrokenCase{"AchievementUnknownTalent", "Achievement", Any,
                   [](json& r) { r["condition"] = "talents>9999"; }, "names no talent"},
        BrokenCase{"AchievementSyntax", "Achievement", Any, [](json& r) { r["condition"] = "lives"; },
                   "cannot be parsed"},
        BrokenCase{"AchievementYearlyVariable", "Achievement", Any,
                   [](json& r) {
                       // Both members are set because the fault lies in the pair: a yearly
                       // achievement whose condition reads the variable 善行.
                       r["yearly"] = 1;
                       r["condition"] = "善行>=3";
                   },
                   "a yearly achievement reads"},
        BrokenCase{"AchievementWithoutCondition", "Achievement", Any, [](json& r) { r.erase("condition"); },
                   "can never be unlocked"},
        BrokenCase{"AchievementNameTwice", "Achievement", [](const json& r) { return r["id"] == 2; },
                   [](json& r) { r["name"] = "初窥门径"; }, "is used twice"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// The offer shows one drawn name and its outcome stores another: the player reads of one person
// and the life goes on with a second.
TEST(DataCheck, AnOutcomeThatDrawsAPersonAnewIsReported)
{
    BrokenCopy copy;
    // Zero means that no offer was found; the first edit overwrites it with the group its option
    // leads to.
    int offered = 0;
    copy.EditRow(
        "EventTmpl",
        [](const json& r) {
            return r.contains("desc") && r["desc"].get<std::string>().find("媒婆") != std::string::npos;
        },
        [&](json& r) {
            std::string desc = r["desc"];
            // The length is taken from a std::string because it counts bytes, and each Chinese
            // character takes three of them in UTF-8. The offer now shows a name drawn on the spot
            // instead of the stored 新友.
            desc.replace(desc.find("{VAR_新友}"), std::string("{VAR_新友}").size(), "{randomRoleName_3}");
            r["desc"] = desc;
            // The marker <link=evt: is 10 characters long, so +10 lands on the first digit, and
            // stoi stops at the closing bracket: <link=evt:9998> gives 9998.
            offered = std::stoi(desc.substr(desc.find("<link=evt:") + 10));
        });
    // Must stop the test here: with 0 the next edit would look for a group that no offer named.
    ASSERT_NE(offered, 0);
    // Works on the file the first edit wrote, so both changes are in place when the check runs.
    // The outcome draws a name of its own for 道侣, which is the mismatch with the offer's text.
    copy.EditRow(
        "EventTmpl", [&](const json& r) { return r["eventGroupId"] == offered; },
        [](json& r) { r["changeVar"] = "道侣=randomRoleName_3;道侣态=2"; });
    DataCheck check;
    EXPECT_TRUE(Mentions(check.Run(copy.Folder()), "draws [道侣] anew after showing a drawn name"));
}

// An outcome says nothing of the person's state itself: the offer that leads to it does.
TEST(DataCheck, AnOutcomeIsGuardedByItsOffer)
{
    // Finds the offer by a phrase of its text, so rewording that phrase in the tables means
    // changing it here as well.
    const auto offer = [](const json& r) {
        return r.contains("desc") && r["desc"].get<std::string>().find("想学剑还是学丹") != std::string::npos;
    };
    // Runs the same outcome text twice, under an offer left as shipped and under one that lost its
    // state test, to show that the offer's condition decides the result.
    for (const bool offerTests : {true, false}) {
        BrokenCopy copy;
        int offered = 0;
        copy.EditRow("EventTmpl", offer, [&](json& r) {
            const std::string desc = r["desc"];
            offered = std::stoi(desc.substr(desc.find("<link=evt:") + 10));
            if (!offerTests) {
                // The new condition tests only 往事, so 师父态 is no longer tested on the way to the
                // outcome.
                r["varCdt"] = "往事<师问";
            }
        });
        ASSERT_NE(offered, 0);
        copy.EditRow(
            "EventTmpl", [&](const json& r) { return r["eventGroupId"] == offered; },
            [](json& r) { r["desc"] = "{VAR_师父}扔给你一根竹枝。"; });
        DataCheck check;
        // Compares in both directions: the problem must be absent when the offer tests the state
        // and present when it doesn't. A check that always or never reported it would fail one of
        // the two rounds.
        EXPECT_EQ(Mentions(check.Run(copy.Folder()), "names [师父] without testing 师父态"), !offerTests)
            << (offerTests ? "the offer tests the state" : "the offer does not test the state");
    }
}

TEST(DataCheck, AGroupNoOneDrawsIsReported)
{
    BrokenCopy copy;
    // Moves an event into a group that no trigger, chain or option leads to. This holds only while
    // the tables make no use of the number 4242.
    copy.EditRow("EventTmpl", Any, [](json& r) { r["eventGroupId"] = 4242; });
    DataCheck check;
    EXPECT_TRUE(Mentions(check.Run(copy.Folder()), "group 4242 is never drawn"));
}

TEST(DataCheck, AMissingSystemTextIsReported)
{
    BrokenCopy copy;
    std::string texts = copy.Read("textConfig.txt");
    // Erases from the key up to and including its line break: with the key at 100 and the break at
    // 130, that is 31 characters. Had the key been absent, erase would throw and fail the test.
    texts.erase(texts.find("Update_6:"),
                texts.find('\n', texts.find("Update_6:")) - texts.find("Update_6:") + 1);
    copy.Write("textConfig.txt", texts);
    DataCheck check;
    EXPECT_TRUE(Mentions(check.Run(copy.Folder()), "the key Update_6 is missing"));
}

TEST(DataCheck, ATableThatIsNoJsonStopsTheCheck)
{
    BrokenCopy copy;
    // The array and the object are never closed, so parsing fails and there are no rows to check.
    copy.Write("EventTmpl.json", "{\"data\": [");
    DataCheck check;
    EXPECT_TRUE(Mentions(check.Run(copy.Folder()), "EventTmpl.json: cannot be loaded"));
}

TEST(DataCheckTool, BadInputEndsWithTheProblemLineAndStatusOne)
{
    // `breakCopy` gets the folder and does the damage itself, since these faults concern what kind
    // of file is there and not just the content of a row.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> breakCopy;
        std::string line;  // a whole line of standard error
    };
    const auto replaceWith = [](const char* file, const std::function<void(const fs::path&)>& make) {
        // Both values are captured by copy. The returned function runs later, in the loop below,
        // when the function object passed as `make` may already be gone.
        return [file, make](const fs::path& folder) {
            // The shipped file must go first, because a folder, FIFO or link cannot be created
            // under a name that is taken.
            fs::remove(folder / file);
            make(folder / file);
        };
    };
    const auto folderAt = [](const fs::path& path) { fs::create_directory(path); };
    // Opening a FIFO for reading waits until someone writes to it, and nobody does here. The tool
    // has to look at the kind of file before it opens it.
    const auto fifoAt = [](const fs::path& path) { ::mkfifo(path.c_str(), 0600); };
    // The @ in an expected line stands for the copy's folder, whose name is known only at run time
    // and is filled in below.
    const std::vector<Case> cases = {
        {"GAMECFG.json a folder", replaceWith("GAMECFG.json", folderAt),
         "GAMECFG.json: cannot be read: is a directory"},
        {"textConfig.txt a folder", replaceWith("textConfig.txt", folderAt),
         "textConfig.txt: cannot be read: is a directory"},
        {"textFilter.txt a FIFO", replaceWith("textFilter.txt", fifoAt),
         "textFilter.txt: cannot be read: is not a regular file"},
        {"EventTmpl.json the endless /dev/zero",
         replaceWith("EventTmpl.json", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }),
         "EventTmpl.json: cannot be loaded: Could not read file \"@/EventTmpl.json\": is not a regular file"},
        {"weights past 32 bits",
         [](const fs::path& folder) {
             json file = json::parse(ReadFile(folder / "EventTmpl.json"));
             for (json& row : file["data"]) {
                 // Each weight fits in a signed 32-bit number, whose largest value is
                 // 2,147,483,647, but two rows of one group already add up to 4,000,000,000.
                 row["eventGroupIdWeight"] = 2000000000;
             }
             WriteFile(folder / "EventTmpl.json", file.dump());
         },
         "EventTmpl.json: group 1: the weights add up to"},
    };
    for (const Case& c : cases) {
        BrokenCopy copy;
        c.breakCopy(copy.Folder());
        // The output goes beside the copy, not into it, so the tool sees only configuration files
        // in the folder. Taking the folder's name keeps the files apart from those of other
        // processes.
        const fs::path out =
            fs::path(copy.Folder()).parent_path() / (fs::path(copy.Folder()).filename().string() + ".out");
        const fs::path err =
            fs::path(copy.Folder()).parent_path() / (fs::path(copy.Folder()).filename().string() + ".err");
        // The time limit turns a tool that hangs on the FIFO or the endless device into a failure:
        // timeout then ends with status 124, not the expected 1. The quotes keep paths with spaces
        // in one piece.
        const std::string command = std::string("timeout 60 '") + LOTUS_CHECK_PATH + "' '" + copy.Folder() +
                                    "' >'" + out.string() + "' 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        // system() returns a wait status, not the exit code, so it has to be unpacked. The -1
        // stands for a shell that did not exit normally and can never equal the expected 1.
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << c.name;
        EXPECT_EQ(ReadFile(out), "") << c.name;
        std::string line = "lotusreach-check: " + c.line;
        // Only the EventTmpl.json link case has an @; the other lines are used as they are.
        if (const size_t at = line.find('@'); at != std::string::npos) {
            line.replace(at, 1, copy.Folder());
        }
        // The line break put in front lets a match at the very start of the output be found like
        // one further down. The search ties the start of a line but not its end, which is why the
        // weights case can stop before the sum.
        const std::string errors = "\n" + ReadFile(err);
        EXPECT_NE(errors.find("\n" + line), std::string::npos) << c.name << ":\n" << errors;
        // These files lie outside the folder that BrokenCopy removes, so they are deleted by hand.
        fs::remove(out);
        fs::remove(err);
    }
}

// Each case removes one line of the text table's copy.
TEST(DataCheck, TextTableRulesOfTheContent)
{
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"AttrName_2:", "the attribute name AttrName_2 is missing"},
        {"VAL_13_11:", "constant group 13 is drawn from but holds only 11 values"},
    };
    for (const auto& c : cases) {
        BrokenCopy copy;
        std::string texts = copy.Read("textConfig.txt");
        // Searching with the line break in front matches the key only at the start of a line, not
        // as the tail of a longer key. A key on the very first line would therefore not be found.
        const size_t at = texts.find(std::string("\n") + c.line);
        ASSERT_NE(at, std::string::npos) << c.line;
        // Starts after the line break that was found and takes the one that ends the line: with
        // `at` 50 and the next break at 70, it erases the 20 characters 51 to 70, and the
        // neighbouring lines stay whole.
        texts.erase(at + 1, texts.find('\n', at + 1) - at);
        copy.Write("textConfig.txt", texts);
        DataCheck check;
        EXPECT_TRUE(Mentions(check.Run(copy.Folder()), c.expected)) << c.line;
    }
}

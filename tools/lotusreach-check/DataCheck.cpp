/*
 * Checks a folder of game content tables and gathers every problem found as a line of text,
 * "place: what". Run loads the tables into their static classes and stops there if a table fails
 * to load; otherwise it walks realms, names, pictures, triggers, events and achievements, and ends
 * with ContentRules, which reports into the same list. The checks share state, so their order
 * counts: LoadTexts fills the constant groups that placeholder checks look up, CheckTriggers
 * gathers the event groups, and NeedGroup marks groups as referenced for CheckReachability to read
 * afterwards. The small languages inside rows (statements, conditions, placeholders, option links)
 * are cut here by hand, and the values found in them end in CheckPlaceholder.
 */
#include "DataCheck.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "config/StringConfig.h"
#include "config/tables/Achievement.h"
#include "config/tables/EventTmpl.h"
#include "config/tables/FemaleName.h"
#include "config/tables/HeaderImage.h"
#include "config/tables/MaleName.h"
#include "config/tables/RoleSpiritRoot.h"
#include "config/tables/RoleState.h"
#include "config/tables/RoleTalent.h"
#include "config/tables/SurName.h"
#include "config/tables/TriggerTmpl.h"
#include "config/tables/VarTmpl.h"
#include "engine/services/FileSystem.h"
#include "engine/text/Utf8.h"
#include "role/LifeFacts.h"
#include "script/IntegerText.h"
#include "tools/lotusreach-check/ContentRules.h"

using namespace config::export_::excel;

namespace {

const std::string kEvents = "EventTmpl.json";
const std::string kTriggers = "TriggerTmpl.json";
const std::string kTexts = "textConfig.txt";

// The attribute kinds a placeholder or a condition may name.
const std::set<int> kAttrKinds = {1,   2,   3,   4,   5,   6,   7,   8,   9,   100, 101, 102,
                                  103, 104, 105, 106, 107, 108, 109, 110, 201, 202, 999};
// The kinds a reward can change (text-only and computed kinds cannot be written back).
const std::set<int> kRewardKinds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 100, 101, 102, 103, 104, 105, 201, 999};

// An integer text as the game's scripts read it.
bool IsIntegerText(const std::string& text)
{
    return IntegerText::Parse(text).has_value();
}

// Pieces of a placeholder key, split at '_', '#' and '-' with empty pieces kept.
std::vector<std::string> KeyPieces(const std::string& key)
{
    // Starting with one empty piece means the result is never empty, and a separator at the end
    // adds an empty last piece. "VAR_hp" gives "VAR" and "hp"; "VAR" alone gives one piece, so
    // callers test the size before they read pieces[1].
    std::vector<std::string> pieces(1);
    for (const char c : key) {
        if (c == '_' || c == '#' || c == '-') {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

// Cuts "name op value" the way statements and conditions are cut: the operator runs from the
// first to the last of the operator characters. False when there is none.
bool Cut(const std::string& text, const std::string& operatorChars, std::string& name, std::string& op,
         std::string& value)
{
    // With "=+-" as operator characters, "hp+=10" gives "hp", "+=" and "10". Anything between the
    // first and the last operator character falls into the operator: "hp=-5" gives the operator
    // "=-" and the value "5", which the caller then refuses as an unknown operator.
    const size_t first = text.find_first_of(operatorChars);
    if (first == std::string::npos) {
        return false;
    }
    const size_t last = text.find_last_of(operatorChars);
    name = text.substr(0, first);
    op = text.substr(first, last - first + 1);
    value = text.substr(last + 1);
    return true;
}

std::string EventWhere(int id)
{
    return kEvents + ": event " + std::to_string(id);
}

}  // namespace

// The order of the calls carries data: LoadTexts comes before any check that resolves constant
// groups, CheckTriggers before CheckEvents because it fills mGroups, and CheckReachability after
// both because they fill mReferenced.
std::vector<std::string> DataCheck::Run(const std::string& folder)
{
    // The results of an earlier run are dropped, so one object can check several folders in turn
    // without mixing their groups and counts.
    mProblems.clear();
    mGroups.clear();
    mReferenced.clear();
    mConstantGroups.clear();
    mEventCount = 0;
    mTriggerCount = 0;
    // The checks below read the static tables directly, so they do not run over a set that is only
    // partly loaded. The caller then sees only what LoadTables reported.
    if (!LoadTables(folder)) {
        return mProblems;
    }
    LoadTexts(folder);
    CheckRealms();
    CheckSpiritRoots();
    CheckTalents();
    CheckVariables();
    CheckNames();
    CheckHeadImages();
    CheckTriggers();
    CheckEvents();
    CheckReachability();
    CheckLoops();
    CheckTextTable();
    CheckAchievements();
    // The content rules read the tables that are already loaded and hand each finding back through
    // the callback, so their problems land in mProblems after those of the structural checks.
    ContentRules([this](const std::string& where, const std::string& what) { Problem(where, what); }).Run();
    return mProblems;
}

// The sentence ends in "no problem found" without looking at mProblems, so it fits only after a
// Run that returned an empty list. The counts are those of the latest Run.
std::string DataCheck::Summary() const
{
    return std::to_string(mEventCount) + " events in " + std::to_string(mGroups.size()) + " groups, " +
           std::to_string(mTriggerCount) + " trigger rows, " + std::to_string(mConstantGroups.size()) +
           " constant groups: no problem found";
}

// ---- Loading.

namespace {

// A source that has no table file.
class NoFiles : public JsonFileProvider {
public:
    std::optional<std::string> GetJsonFile(const std::string&) const override { return std::nullopt; }
};

// The achievements table is optional: a folder without it has no achievements.
void LoadAchievements(const std::string& folder)
{
    // A missing achievements file is no problem in itself: the table is then loaded from a
    // provider that has no file to give, and CheckAchievements has nothing to report.
    if (engine::FileSystem::Exists(engine::FileSystem::Combine(folder, "Achievement.json"))) {
        Achievement::LoadConfigs(folder);
    } else {
        Achievement::LoadConfigs(NoFiles());
    }
}

}  // namespace

bool DataCheck::LoadTables(const std::string& folder)
{
    // Each entry pairs the table name, used to build the file name in a problem, with its loader.
    // The lambdas hold `folder` by reference, which is fine because they run before this method
    // returns.
    const std::vector<std::pair<std::string, std::function<void()>>> loads = {
        {"RoleTalent", [&] { RoleTalent::LoadConfigs(folder); }},
        {"RoleSpiritRoot", [&] { RoleSpiritRoot::LoadConfigs(folder); }},
        {"RoleState", [&] { RoleState::LoadConfigs(folder); }},
        {"EventTmpl", [&] { EventTmpl::LoadConfigs(folder); }},
        {"TriggerTmpl", [&] { TriggerTmpl::LoadConfigs(folder); }},
        {"HeaderImage", [&] { HeaderImage::LoadConfigs(folder); }},
        {"SurName", [&] { SurName::LoadConfigs(folder); }},
        {"MaleName", [&] { MaleName::LoadConfigs(folder); }},
        {"FemaleName", [&] { FemaleName::LoadConfigs(folder); }},
        {"VarTmpl", [&] { VarTmpl::LoadConfigs(folder); }},
        {"Achievement", [&] { LoadAchievements(folder); }},
    };
    // A failing table does not stop the loop, so one run reports every table that cannot be
    // loaded; a single failure is still enough to make the result false.
    bool loaded = true;
    for (const auto& [name, load] : loads) {
        try {
            load();
        } catch (const std::exception& e) {
            Problem(name + ".json", std::string("cannot be loaded: ") + e.what());
            loaded = false;
        }
    }
    // GAMECFG.json is only tested for being readable and holding a JSON object. Its problems leave
    // `loaded` alone, so the table checks still run when it is missing or malformed.
    const std::string gameCfg = engine::FileSystem::Combine(folder, "GAMECFG.json");
    std::string failure;
    const std::optional<std::string> gameCfgText = engine::FileSystem::ReadAllText(gameCfg, failure);
    if (!gameCfgText) {
        // A missing file is told from an unreadable one by the exact failure text of ReadAllText;
        // if that wording changes, a missing file is reported as "cannot be read: ..." instead.
        Problem("GAMECFG.json", failure == "no such file" ? "missing" : "cannot be read: " + failure);
    } else if (!nlohmann::json::accept(*gameCfgText) || !nlohmann::json::parse(*gameCfgText).is_object()) {
        Problem("GAMECFG.json", "is not a JSON object");
    }
    return loaded;
}

void DataCheck::LoadTexts(const std::string& folder)
{
    // The text table is static, so it is cleared before the file is read; otherwise a folder
    // without the text file would be checked against the texts of the folder before it.
    StringConfig::Clear();
    std::string failure;
    const std::optional<std::string> texts =
        engine::FileSystem::ReadAllText(engine::FileSystem::Combine(folder, kTexts), failure);
    if (!texts) {
        Problem(kTexts, failure == "no such file" ? "missing" : "cannot be read: " + failure);
    } else {
        StringConfig::LoadFromFile(texts);
    }
    // Only the group ids are kept, for the lookup in CheckPlaceholder. The values themselves are
    // checked later in CheckTextTable.
    for (const auto& [group, values] : StringConfig::consGroupValuesDic) {
        mConstantGroups.insert(group);
    }
    // The filter list only has to be readable; its content is not looked at.
    if (!engine::FileSystem::ReadAllText(engine::FileSystem::Combine(folder, "textFilter.txt"), failure)) {
        Problem("textFilter.txt", failure == "no such file" ? "missing" : "cannot be read: " + failure);
    }
}

// ---- Checks by file.

void DataCheck::CheckRealms()
{
    if (RoleState::IsConfigsEmpty()) {
        Problem("RoleState.json", "has no realm");
        return;
    }
    // Realm ids must run from 0 to the highest without a gap. With rows 0, 1 and 3 the top is 3
    // and the loop below reports realm 2 as missing.
    int top = -1;
    for (const auto& row : RoleState::configs) {
        top = std::max(top, row->id);
        if (!row->stateName || row->stateName->empty()) {
            Problem("RoleState.json", "realm " + std::to_string(row->id) + " has no name");
        }
    }
    for (int id = 0; id <= top; ++id) {
        if (!RoleState::Find(id)) {
            Problem("RoleState.json", "realm " + std::to_string(id) + " is missing below the top realm");
        }
    }
    // A breakthrough from the top realm would need a row above it.
    const auto& last = RoleState::Find(top);
    // The top realm passes when its breachProbability is negative or its exp is at least
    // 100000000; any other pair is taken to allow a step up to a realm that has no row.
    if (last && last->breachProbability >= 0 && last->exp < 100000000) {
        Problem("RoleState.json",
                "the top realm " + std::to_string(top) + " can break through to a realm with no row");
    }
}

void DataCheck::CheckSpiritRoots()
{
    if (RoleSpiritRoot::IsConfigsEmpty()) {
        Problem("RoleSpiritRoot.json", "has no spirit root");
    }
    for (const auto& row : RoleSpiritRoot::configs) {
        if (!row->name || row->name->empty()) {
            Problem("RoleSpiritRoot.json", "spirit root " + std::to_string(row->id) + " has no name");
        }
        if (row->expAdd < 0) {
            Problem("RoleSpiritRoot.json",
                    "spirit root " + std::to_string(row->id) + " has a negative expAdd");
        }
    }
}

void DataCheck::CheckTalents()
{
    for (const auto& row : RoleTalent::configs) {
        const std::string where = "talent " + std::to_string(row->id);
        // An absent list counts as length 0, so a talent with neither list is fine, while one with
        // two types and no values is reported.
        const size_t types = row->attrType ? row->attrType->size() : 0;
        const size_t values = row->attrValue ? row->attrValue->size() : 0;
        if (types != values) {
            Problem("RoleTalent.json", where + ": attrType and attrValue differ in length");
        }
        if (!row->name || row->name->empty()) {
            Problem("RoleTalent.json", where + " has no name");
        }
        if (row->costMerit < 0 || row->costMerit > 99999) {
            Problem("RoleTalent.json", where + ": costMerit outside 0 to 99999");
        }
    }
}

void DataCheck::CheckVariables()
{
    std::set<std::string> seen;
    for (const auto& row : VarTmpl::configs) {
        const std::string name = row->name.value_or("");
        const std::string where = "variable [" + name + "]";
        // These characters would break the name apart wherever it is used: "_", "#" and "-" split
        // placeholder keys, the operators cut statements and comparisons, ";", "&" and "|"
        // separate them, and braces or a space end a placeholder. A variable "a_b" written as
        // {VAR_a_b} would be looked up as "a".
        if (name.empty() || name.find_first_of("_#-=+<>;&|{} ") != std::string::npos) {
            Problem("VarTmpl.json",
                    where + ": a name must be non-empty and hold none of _#-=+<>;&|{} or space");
        }
        if (!seen.insert(name).second) {
            Problem("VarTmpl.json", where + " is declared twice");
        }
        if (row->varType < 0 || row->varType > 3) {
            Problem("VarTmpl.json", where + ": varType outside 0 to 3");
        }
        const std::string init = row->initValue.value_or("");
        // An integer variable may start empty, as an integer, or from a value beginning with
        // "att"; whether that value names a real attribute kind is left to CheckValueKey below.
        if (row->varType == 1 && !init.empty() && !IsIntegerText(init) && !init.starts_with("att")) {
            Problem("VarTmpl.json", where + ": the initial value of an integer variable is not an integer");
        }
        // The test for an empty text comes first because front() and back() need at least one
        // character.
        if (row->varType == 3 && !init.empty() && !(init.front() == '[' && init.back() == ']') &&
            !init.starts_with("randomConstantValueList")) {
            Problem("VarTmpl.json", where + ": the initial value of a list variable is not a list text");
        }
        if (init.find_first_of("=+-") != std::string::npos) {
            Problem("VarTmpl.json", where + ": an initial value cannot hold = + or -");
        }
        // An initial value can be a key as well as plain text, so it goes through the same lookup
        // as values in statements. A value like "randomConstantValue_12" needs constant group 12
        // to exist.
        CheckValueKey("VarTmpl.json: " + where, init);
    }
}

void DataCheck::CheckNames()
{
    if (SurName::IsConfigsEmpty() || MaleName::IsConfigsEmpty() || FemaleName::IsConfigsEmpty()) {
        Problem("SurName.json", "a name table is empty");
    }
    for (const auto& row : SurName::configs) {
        const std::string name = row->surName.value_or("");
        // Lengths are counted in characters, not bytes: a surname of two Chinese characters takes
        // six bytes in UTF-8 and still passes.
        if (name.empty() || engine::Utf8::Length(name) > 2) {
            Problem("SurName.json", "surname [" + name + "] must have 1 or 2 characters");
        }
    }
    const auto checkGiven = [&](const std::string& file, const std::optional<std::string>& given) {
        const std::string name = given.value_or("");
        if (name.empty() || engine::Utf8::Length(name) > 5) {
            Problem(file, "given name [" + name + "] must have 1 to 5 characters");
        }
    };
    for (const auto& row : MaleName::configs) {
        checkGiven("MaleName.json", row->name);
    }
    for (const auto& row : FemaleName::configs) {
        checkGiven("FemaleName.json", row->name);
    }
}

void DataCheck::CheckHeadImages()
{
    // Every part must offer a picture to both sexes at the face scores creation talents give.
    for (int part = 0; part < 7; ++part) {
        for (int sex = 1; sex <= 2; ++sex) {
            for (int score = -20; score <= 20; ++score) {
                const bool found = std::any_of(
                    HeaderImage::configs.begin(), HeaderImage::configs.end(), [&](const auto& row) {
                        // A row with sex 0 serves both sexes, and both ends of the face score
                        // range are included.
                        return row->partId == part && (row->sex == 0 || row->sex == sex) &&
                               row->minFaceScore <= score && score <= row->maxFaceScore;
                    });
                if (!found) {
                    Problem("HeaderImage.json", "part " + std::to_string(part) + " has no picture for sex " +
                                                    std::to_string(sex) + " at face score " +
                                                    std::to_string(score));
                    // Setting the score to 21 ends the innermost loop after the first gap, so each
                    // pair of part and sex gives at most one problem instead of up to 41 for the
                    // same missing picture.
                    score = 21;
                }
            }
        }
    }
    for (const auto& row : HeaderImage::configs) {
        if (row->weight < 0) {
            Problem("HeaderImage.json", "row " + std::to_string(row->id) + " has a negative weight");
        }
    }
}

void DataCheck::CheckTriggers()
{
    // The groups are gathered before the first call to NeedGroup, which compares against them.
    // Group 0 is left out because it stands for "no group" in triggers and chains.
    for (const auto& event : EventTmpl::configs) {
        if (event->eventGroupId != 0) {
            mGroups.insert(event->eventGroupId);
        }
    }
    int index = 0;
    for (const auto& row : TriggerTmpl::configs) {
        ++mTriggerCount;
        const std::string where = kTriggers + ": row " + std::to_string(index++);
        if (row->triggerTime < 0 || row->triggerTime > 5) {
            Problem(where, "triggerTime outside 0 to 5");
        } else if (row->triggerTime >= 4) {
            Problem(where, "moments 4 and 5 never show an event (the death in the same step clears them)");
        }
        // Group 0 has to be reported here, since NeedGroup passes over it without a word.
        if (row->eventGroupId == 0) {
            Problem(where, "group 0 makes the row inert");
        }
        NeedGroup(row->eventGroupId, where);
        if (row->proAdd && row->proAdd->size() % 2 != 0) {
            Problem(where, "proAdd is not a list of pairs");
        }
        if (row->ageMin > row->ageMax || row->minState > row->maxState) {
            Problem(where, "an empty age or realm range");
        }
    }
}

void DataCheck::CheckEvents()
{
    // A draw whose candidates' weights add up past the 32-bit range is refused as an error.
    std::map<int, int64_t> groupWeights;
    for (const auto& event : EventTmpl::configs) {
        groupWeights[event->eventGroupId] += std::max(event->eventGroupIdWeight, 0);
    }
    for (const auto& [group, total] : groupWeights) {
        if (total > std::numeric_limits<int32_t>::max()) {
            Problem(kEvents, "group " + std::to_string(group) + ": the weights add up to " +
                                 std::to_string(total) + ", past " +
                                 std::to_string(std::numeric_limits<int32_t>::max()) +
                                 "; a draw with all of them open is refused");
        }
    }
    for (const auto& event : EventTmpl::configs) {
        ++mEventCount;
        const std::string where = EventWhere(event->id);
        const std::string desc = event->desc.value_or("");
        // True only when the list is present and made of whole records. The loops below depend on
        // this: they read at i + 1 without a bounds test, so a list of four values must never
        // reach a loop that steps by three.
        const auto checkRecords = [&](const std::optional<std::vector<int32_t>>& list, size_t size,
                                      const char* field) {
            if (list && list->size() % size != 0) {
                Problem(where, std::string(field) + " length is not a multiple of " + std::to_string(size));
                return false;
            }
            return list.has_value();
        };
        if (checkRecords(event->rewardAttr, 3, "rewardAttr")) {
            // Each record holds the attribute kind first and the operation second; the third value
            // is not checked.
            for (size_t i = 0; i < event->rewardAttr->size(); i += 3) {
                if (!kRewardKinds.contains((*event->rewardAttr)[i])) {
                    Problem(where, "rewardAttr changes kind " + std::to_string((*event->rewardAttr)[i]) +
                                       ", which no reward can write");
                }
                if ((*event->rewardAttr)[i + 1] < 0 || (*event->rewardAttr)[i + 1] > 2) {
                    Problem(where, "rewardAttr operation outside 0 to 2 does nothing");
                }
            }
        }
        if (checkRecords(event->attrCdt, 3, "attrCdt")) {
            for (size_t i = 0; i < event->attrCdt->size(); i += 3) {
                if (!kAttrKinds.contains((*event->attrCdt)[i])) {
                    Problem(where, "attrCdt tests kind " + std::to_string((*event->attrCdt)[i]) +
                                       ", which always reads -1");
                }
                if ((*event->attrCdt)[i + 1] < 0 || (*event->attrCdt)[i + 1] > 4) {
                    Problem(where, "attrCdt comparison code outside 0 to 4");
                }
            }
        }
        if (checkRecords(event->talentCdt, 2, "talentCdt")) {
            // Records are pairs whose second value is the talent id. The first value of the pair
            // is not checked.
            for (size_t i = 0; i < event->talentCdt->size(); i += 2) {
                if (!RoleTalent::Find((*event->talentCdt)[i + 1])) {
                    Problem(where, "talentCdt names talent " + std::to_string((*event->talentCdt)[i + 1]) +
                                       ", which does not exist");
                }
            }
        }
        if (event->rewardTalent != 0 && !RoleTalent::Find(event->rewardTalent)) {
            Problem(where, "rewardTalent " + std::to_string(event->rewardTalent) + " does not exist");
        }
        if (event->eventGroupIdWeight < 0) {
            Problem(where, "a negative weight");
        }
        // The call does two things: it reports a chain to a group without events, and it marks the
        // group as referenced for CheckReachability.
        NeedGroup(event->nextEventGroupId, where);
        if (desc.empty() && event->nextEventGroupId != 0 && event->nextEventGroupId == event->eventGroupId) {
            Problem(where, "a silent event chained to its own group ends with nothing shown");
        }
        const bool hasOptions = desc.find("<link=evt:") != std::string::npos;
        if (hasOptions && event->nextEventGroupId != 0) {
            Problem(where, "nextEventGroupId is never followed: choosing an option replaces it");
        }
        // Null and empty both mean that the event changes nothing. The empty text must be kept
        // out, because CheckStatements would read it as one statement that cannot be parsed.
        if (event->changeVar && !event->changeVar->empty()) {
            CheckStatements(where, *event->changeVar);
        }
        if (event->varCdt && !event->varCdt->empty()) {
            CheckCondition(where, *event->varCdt);
        }
        CheckText(where, desc);
    }
}

// A group passes as soon as some trigger, chain or option names it; this does not follow the path
// from a trigger to the group. It has to run after CheckTriggers and CheckEvents, which fill
// mReferenced.
void DataCheck::CheckReachability()
{
    for (const int group : mGroups) {
        if (!mReferenced.contains(group)) {
            Problem(kEvents, "group " + std::to_string(group) +
                                 " is never drawn (no trigger, chain or option names it)");
        }
    }
}

void DataCheck::CheckLoops()
{
    // The groups each group leads to, and whether by a chain or an option. A silent event
    // chained to its own group ends there (reported on its own), so it makes no step.
    std::map<int, std::map<int, std::string>> steps;
    for (const auto& event : EventTmpl::configs) {
        const int from = event->eventGroupId;
        const std::string desc = event->desc.value_or("");
        // The links are read by the same function the content rules use, so both agree on where an
        // option leads.
        const std::vector<int> options = ContentRules::OptionGroups(desc);
        for (const int to : options) {
            // The first way found from one group to another is kept: emplace leaves an existing
            // entry alone, so two groups joined by both an option and a chain are reported under
            // whichever came first in the table.
            steps[from].emplace(to, "option");
        }
        const int next = event->nextEventGroupId;
        // A chain counts only for an event without options, because choosing an option replaces
        // the chain.
        if (options.empty() && next != 0 && !(desc.empty() && next == from)) {
            steps[from].emplace(next, "chain");
        }
    }
    // Depth-first over the groups (with a stack of its own: a table may chain thousands of
    // groups); a step back onto the path is a loop, reported once by the groups it goes through.
    enum class Mark { unseen, onPath, done };
    // A group not yet in the map is created as Mark::unseen, the enumerator with value 0, so no
    // marks have to be set up beforehand.
    std::map<int, Mark> marks;
    std::set<std::vector<int>> reported;
    struct Visit {
        int group;
        // This iterator remembers how far the steps of the group have been followed. It stays
        // valid while steps[...] adds entries for groups that lead nowhere, because inserting into
        // a std::map moves no existing element.
        std::map<int, std::string>::const_iterator next;
    };
    for (const auto& [start, unused] : steps) {
        if (marks[start] != Mark::unseen) {
            continue;
        }
        std::vector<Visit> path{{start, steps[start].cbegin()}};
        marks[start] = Mark::onPath;
        while (!path.empty()) {
            Visit& top = path.back();
            if (top.next == steps[top.group].cend()) {
                marks[top.group] = Mark::done;
                path.pop_back();
                continue;
            }
            // The step is copied and the iterator moved on before anything is pushed. The push may
            // move the elements of `path`, so `top` must not be used after it; when the walk comes
            // back to this group it goes on with the following step.
            const auto [to, how] = *top.next++;
            if (marks[to] == Mark::unseen) {
                marks[to] = Mark::onPath;
                path.push_back({to, steps[to].cbegin()});
                continue;
            }
            // A finished group is not entered again; its steps have already been followed, which
            // keeps the work to one pass over the steps even in large tables.
            if (marks[to] != Mark::onPath) {
                continue;
            }
            // The loop is the part of the path from the group stepped back to up to the end. With
            // the path 10, 20, 30 and a step from 30 to 20, it is 20 and 30, reported as "20 -> 30
            // -> 20"; group 10 only leads into it.
            std::vector<int> loop;
            bool inLoop = false;
            for (const Visit& v : path) {
                inLoop = inLoop || v.group == to;
                if (inLoop) {
                    loop.push_back(v.group);
                }
            }
            // The sorted copy serves as the identity of the loop, so the same set of groups is
            // reported once wherever the walk entered it. The unsorted list is kept for the
            // message, which shows the real order of the steps.
            std::vector<int> key = loop;
            std::sort(key.begin(), key.end());
            if (!reported.insert(key).second) {
                continue;
            }
            std::string text;
            for (const int g : loop) {
                text += std::to_string(g) + " -> ";
            }
            Problem(kEvents, "groups " + text + std::to_string(to) + " (" + how +
                                 ") loop: a life that enters it never gets out");
        }
    }
}

void DataCheck::CheckTextTable()
{
    for (const char* key : {"Update_0", "Update_6", "Update_7"}) {
        if (!StringConfig::GetValue(key)) {
            Problem(kTexts, std::string("the key ") + key + " is missing");
        }
    }
    for (const auto& [group, values] : StringConfig::consGroupValuesDic) {
        if (values.empty()) {
            Problem(kTexts, "constant group " + std::to_string(group) + " has no value");
        }
        if (!StringConfig::constantName.contains(group)) {
            Problem(kTexts, "constant group " + std::to_string(group) + " has no name");
        }
        for (const std::string& value : values) {
            // Each barred character has a meaning where a value may end up: "=", "+" and "-" cut
            // statements, "<" and ">" cut comparisons, ";" ends a statement, commas and square
            // brackets belong to list texts, and braces mark placeholders. A value that reads as
            // an integer is refused as well.
            if (value.empty() || value.find_first_of("=+-,[];<>{}") != std::string::npos ||
                IsIntegerText(value)) {
                Problem(kTexts, "constant [" + value + "] of group " + std::to_string(group) +
                                    " cannot be assigned, listed or compared safely");
            }
        }
    }
}

// ---- The languages inside event rows.

void DataCheck::CheckAchievements()
{
    std::set<std::string> names;
    for (const auto& row : Achievement::configs) {
        const std::string where = "achievement " + std::to_string(row->id);
        if (row->id <= 0) {
            Problem("Achievement.json", where + ": the id must be positive");
        }
        // Names are compared only when present, so two achievements without a name are each
        // reported for that and not also as duplicates.
        if (!row->name || row->name->empty()) {
            Problem("Achievement.json", where + " has no name");
        } else if (!names.insert(*row->name).second) {
            Problem("Achievement.json", where + ": the name " + *row->name + " is used twice");
        }
        if (!row->describe || row->describe->empty()) {
            Problem("Achievement.json", where + " has no description");
        }
        if ((row->hidden != 0 && row->hidden != 1) || (row->yearly != 0 && row->yearly != 1)) {
            Problem("Achievement.json", where + ": hidden and yearly are 0 or 1");
        }
        if (!row->condition || row->condition->empty()) {
            Problem("Achievement.json", where + " has no condition: it can never be unlocked");
            continue;
        }
        // These two flags switch CheckCondition to the names an achievement may test. They are put
        // back right after the call because Run does not reset them, and conditions of events must
        // be checked against variables alone.
        mFacts = true;
        mYearly = row->yearly == 1;
        CheckCondition("Achievement.json: " + where, *row->condition);
        mFacts = false;
        mYearly = false;
    }
}

void DataCheck::CheckFactComparison(const std::string& where, const std::string& comparison,
                                    const std::string& name, const std::string& value)
{
    // The integer test stands before stoi, which throws on text that is no number. For this name
    // the value has to be the id of an existing talent.
    if (name == LifeFacts::kTalents && (!IsIntegerText(value) || !RoleTalent::Find(std::stoi(value)))) {
        Problem(where, "comparison [" + comparison + "] names no talent of RoleTalent");
    }
    // Only a declared variable that is not also a life fact is reported here. A name that is
    // neither falls through to CheckCondition, which reports it as undeclared, so one mistake does
    // not give two problems.
    if (mYearly && !LifeFacts::FactType(name) && VarType(name) >= 0) {
        Problem(where, "comparison [" + comparison +
                           "]: a yearly achievement reads the role's values, talents and counters, not [" +
                           name + "]");
    }
}

void DataCheck::CheckStatements(const std::string& where, const std::string& statements)
{
    size_t begin = 0;
    while (true) {
        // Statements are separated by ";", and the last one runs to the end of the text. "a=1;"
        // therefore gives "a=1" and an empty statement, which is the case the hint about the
        // closing ";" answers.
        const size_t end = statements.find(';', begin);
        const std::string statement =
            statements.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        std::string name, op, value;
        if (!Cut(statement, "=+-", name, op, value)) {
            Problem(where, "statement [" + statement + "] cannot be parsed" +
                               (statement.empty() ? " (a list must not end with \";\")" : ""));
        } else if (op != "=" && op != "+=" && op != "-=") {
            Problem(where, "statement [" + statement + "] has the operator " + op +
                               " (a value cannot hold = + or -)");
        } else {
            // The type decides what may be assigned: 1 is an integer, 2 a text and 3 a list. Type
            // 0 takes any value with "=", but "+=" and "-=" need a number on the right, as for an
            // integer. Values starting with "att" or "VAR" pass as numbers here, since what they
            // yield is not known from the row.
            const int type = VarType(name);
            if (type < 0) {
                Problem(where,
                        "statement [" + statement + "] sets [" + name + "], which VarTmpl does not declare");
            } else if ((type == 1 || (type == 0 && op != "=")) && !IsIntegerText(value) &&
                       !value.starts_with("att") && !value.starts_with("VAR")) {
                Problem(where,
                        "statement [" + statement + "] gives an integer variable a value that is no integer");
            } else if (type == 2 && op != "=") {
                Problem(where, "statement [" + statement + "]: a text variable only takes \"=\"");
            } else if (type == 3 && op == "=" && !value.starts_with("[") &&
                       !value.starts_with("randomConstantValueList") && !value.starts_with("VAR")) {
                Problem(where,
                        "statement [" + statement + "] assigns a list variable a value that is no list text");
            }
            // The value is looked up even when the variable on the left is undeclared, so
            // "x=VAR_y" can report both names in one run.
            CheckValueKey(where, value);
        }
        // The end is tested after the statement has been handled, so the last one, which has no
        // ";" behind it, is checked too.
        if (end == std::string::npos) {
            break;
        }
        begin = end + 1;
    }
}

void DataCheck::CheckCondition(const std::string& where, const std::string& condition)
{
    std::string rest = condition;
    std::optional<bool> firstOr;
    while (!rest.empty()) {
        const size_t a = rest.find("&&");
        const size_t o = rest.find("||");
        std::string comparison;
        std::optional<bool> isOr;
        // The text is cut at whichever connective comes first: "a==1&&b>2" gives "a==1" and then
        // "b>2". A connective at the very start is not cut; it stays in the comparison and shows
        // up as a bad name or operator.
        if (a != std::string::npos && a >= 1 && (o == std::string::npos || a < o)) {
            comparison = rest.substr(0, a);
            isOr = false;
            rest = rest.substr(a + 2);
        } else if (o != std::string::npos && o >= 1 && (a == std::string::npos || o < a)) {
            comparison = rest.substr(0, o);
            isOr = true;
            rest = rest.substr(o + 2);
        } else {
            comparison = rest;
            rest.clear();
        }
        if (isOr) {
            // Every connective is compared with the first one. In "a==1&&b==2||c==3" the "||"
            // differs from the "&&" before it and is reported, and the comparisons are still
            // checked one by one.
            if (!firstOr) {
                firstOr = isOr;
            } else if (*firstOr != *isOr) {
                Problem(where, "condition [" + condition +
                                   "] mixes && and ||: the first connective rules the whole chain");
            }
        }
        std::string name, op, value;
        // Unlike in statements, "+" and "-" are not operator characters here, so a negative value
        // is allowed: "hp>-5" gives "hp", ">" and "-5".
        if (!Cut(comparison, "=<>", name, op, value)) {
            Problem(where, "comparison [" + comparison + "] cannot be parsed");
            continue;
        }
        if (op == "=") {
            Problem(where, "comparison [" + comparison + "] uses a single \"=\", which is never true");
            continue;
        }
        if (op != "==" && op != ">" && op != "<" && op != ">=" && op != "<=") {
            Problem(where, "comparison [" + comparison + "] has the operator " + op);
            continue;
        }
        if (mFacts) {
            CheckFactComparison(where, comparison, name, value);
        }
        // In an achievement a life fact takes precedence over a variable of the same name. The
        // type of the fact is used with the same codes as varType, so the tests below serve both.
        const std::optional<GameVar::VarType> fact = mFacts ? LifeFacts::FactType(name) : std::nullopt;
        const int type = fact ? static_cast<int>(*fact) : VarType(name);
        if (type < 0 && mFacts && name.starts_with("attr_")) {
            Problem(where,
                    "comparison [" + comparison + "] tests [" + name + "], which is no role value kind");
        } else if (type < 0) {
            Problem(where,
                    "comparison [" + comparison + "] tests [" + name + "], which VarTmpl does not declare");
        } else if (type == 1 && !IsIntegerText(value) && !value.starts_with("att") &&
                   !value.starts_with("VAR")) {
            Problem(where, "comparison [" + comparison +
                               "] compares an integer variable with a value that is no integer");
        } else if (type == 3 && op != ">" && op != "<") {
            Problem(where,
                    "comparison [" + comparison + "]: a list variable only takes > (contains) and < (lacks)");
        }
        CheckValueKey(where, value);
    }
}

void DataCheck::CheckValueKey(const std::string& where, const std::string& value)
{
    // Only keys that resolve are worth a look: others pass as plain text.
    if (value.starts_with("VAR") || value.starts_with("randomConstantValue") ||
        value.starts_with("constantName") || (value.starts_with("att") && KeyPieces(value).size() >= 2)) {
        CheckPlaceholder(where, value);
    }
}

void DataCheck::CheckText(const std::string& where, const std::string& text)
{
    // Placeholders: "{" word characters "}"; ASCII other than letters, digits and '_' ends a key.
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        size_t close = open + 1;
        while (close < text.size()) {
            // The cast keeps isalnum defined for bytes of 0x80 and above. Those bytes belong to
            // multi-byte UTF-8 characters and count as part of the key, so a variable may have a
            // Chinese name.
            const unsigned char c = static_cast<unsigned char>(text[close]);
            if (c >= 0x80 || std::isalnum(c) || c == '_') {
                ++close;
            } else {
                break;
            }
        }
        // "{VAR_hp}" is looked up as the key "VAR_hp". Braces that hold nothing, or break off
        // without an underscore as in "{a b}", are left alone as ordinary text.
        if (close < text.size() && text[close] == '}' && close > open + 1) {
            CheckPlaceholder(where, text.substr(open + 1, close - open - 1));
        } else if (text.substr(open + 1, close - open - 1).find('_') != std::string::npos) {
            // A key ("VAR_x") that is never closed shows as it stands, braces and all.
            Problem(where, "a placeholder that is not closed: " +
                               text.substr(open, std::min<size_t>(close - open, 24)));
        }
    }
    // Option links: each names a group and is closed.
    size_t links = 0;
    const std::string tag = "<link=evt:";
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
        ++links;
        size_t end = at + tag.size();
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        const std::string digits = text.substr(at + tag.size(), end - at - tag.size());
        // More than nine digits are refused before the conversion: 999999999 still fits an int, so
        // stoi cannot overflow.
        if (digits.empty() || end >= text.size() || text[end] != '>' || digits.size() > 9) {
            Problem(where, "an option link without a group id");
            continue;
        }
        const int group = std::stoi(digits);
        if (group == 0) {
            Problem(where, "an option link to group 0 opens nothing");
        }
        NeedGroup(group, where + " (option)");
    }
    // Only the numbers of opening and closing tags are compared, not their order. A link refused
    // above has already been counted, so it does not also cause a mismatch here.
    size_t closes = 0;
    for (size_t at = text.find("</link>"); at != std::string::npos; at = text.find("</link>", at + 1)) {
        ++closes;
    }
    if (closes != links) {
        Problem(where, "option links and </link> do not pair up");
    }
}

void DataCheck::CheckPlaceholder(const std::string& where, const std::string& key)
{
    const std::vector<std::string> pieces = KeyPieces(key);
    const auto constantGroup = [&](const std::string& piece) {
        // The piece must read as an integer and be one of the groups LoadTexts found; when the
        // text file could not be read, that set holds no group from it and each such key is
        // reported.
        const std::optional<int32_t> group = IntegerText::Parse(piece);
        if (!group || !mConstantGroups.contains(*group)) {
            Problem(where,
                    "{" + key + "} names constant group [" + piece + "], which the text table does not hold");
        }
    };
    if (key.starts_with("att")) {
        const std::optional<int32_t> kind = pieces.size() < 2 ? std::nullopt : IntegerText::Parse(pieces[1]);
        if (!kind || !kAttrKinds.contains(*kind)) {
            Problem(where, "{" + key + "} names no attribute kind");
        }
    } else if (key.starts_with("VAR")) {
        // Only the second piece is taken as the variable name, which is why names cannot contain a
        // separator.
        if (pieces.size() < 2 || VarType(pieces[1]) < 0) {
            Problem(where, "{" + key + "} names a variable VarTmpl does not declare");
        }
    } else if (key.starts_with("randomRoleName")) {
        // Any mode resolves (an unknown one gives a name of either sex).
    } else if (key.starts_with("randomConstantValueList")) {
        // The list form must be tested before the shorter "randomConstantValue", which is a prefix
        // of it. "randomConstantValueList_12_3" is checked as group 12 with a count of 3; the
        // count may be left out.
        if (pieces.size() < 2) {
            Problem(where, "{" + key + "} names no constant group");
        } else {
            constantGroup(pieces[1]);
            if (pieces.size() >= 3 && !IsIntegerText(pieces[2])) {
                Problem(where, "{" + key + "} has a count that is no integer");
            }
        }
    } else if (key.starts_with("randomConstantValue") || key.starts_with("constantName")) {
        if (pieces.size() < 2) {
            Problem(where, "{" + key + "} names no constant group");
        } else {
            constantGroup(pieces[1]);
        }
    } else {
        Problem(where, "{" + key + "} is no placeholder key and stays as written");
    }
}

// ---- Helpers.

void DataCheck::Problem(const std::string& file, const std::string& what)
{
    mProblems.push_back(file + ": " + what);
}

void DataCheck::NeedGroup(int group, const std::string& where)
{
    if (group == 0) {
        return;
    }
    // The group is marked before it is known to exist. That does no harm, because
    // CheckReachability goes over mGroups and only looks up the marks.
    mReferenced.insert(group);
    if (!mGroups.contains(group)) {
        Problem(where, "names group " + std::to_string(group) + ", which has no event");
    }
}

int DataCheck::VarType(const std::string& name) const
{
    // Returns -1 for an undeclared name, which callers test as "below 0". A row whose varType is
    // itself negative looks undeclared to them; CheckVariables reports such a row on its own.
    const auto row = VarTmpl::Find([&](const VarTmpl& v) { return v.name && *v.name == name; });
    return row ? row->varType : -1;
}

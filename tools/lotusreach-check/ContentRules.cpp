/*
 * Checks the event texts against the conditions, statements and tables around them and hands each
 * contradiction to a reporter callback. Run first gathers indexes over the whole event table, such
 * as which events lead to a group, which name keys can fill a person variable and which flags a
 * text records. It then passes each event with a text through the per-event rules and ends with
 * checks on talents and constant groups. The rules depend on those indexes, so Gather has to come
 * first, and the config tables must be loaded before Run. Conditions and statements are kept as
 * strings in the tables and are cut into name, operator and value each time a rule asks for them.
 */
#include "tools/lotusreach-check/ContentRules.h"

#include <algorithm>
#include <cstdlib>

#include "config/StringConfig.h"
#include "config/tables/EventTmpl.h"
#include "config/tables/RoleTalent.h"
#include "config/tables/TriggerTmpl.h"
#include "config/tables/VarTmpl.h"
#include "events/OptionLinks.h"
#include "tools/lotusreach-check/PeopleInTexts.h"
#include "tools/lotusreach-check/StoryMarks.h"

using namespace config::export_::excel;

namespace {

// The variable that collects flags of what has happened: "+=" records a flag and "-=" takes it
// out. In conditions "<" tests that a flag is not recorded and ">" that it is.
const char* const kFlags = "往事";
// The initial value of a held variable, and the value it is set back to when nothing is held.
const char* const kNone = "无";
// The kinds whose names the text table holds ("AttrName_N").
const int kNamedKinds[] = {1, 2, 3, 4, 6};
// Names the attributes once had in other texts; the text table's names replace them.
const char* const kOldAttrNames[] = {"智力", "体质", "魅力"};
// Words that put a text in childhood, old age, the mortal state or the cultivator's.
const char* const kChildWords[] = {"年幼的你", "小小的你", "蹒跚学步", "奶声奶气", "你还小", "你还是个孩子"};
const char* const kOldWords[] = {"白发苍苍", "老眼昏花", "垂暮", "风烛残年", "老态龙钟", "你老了"};
const char* const kMortalWords[] = {"凡人之躯", "一介凡人", "不曾修行"};
const char* const kCultivatorWords[] = {"丹田", "灵力", "神识", "御剑", "洞府"};
// Words that tell a first of the realm, and words that make such a text a memory.
const char* const kFirstWords[] = {"第一次", "第一滴", "第一瓣", "初入"};
const char* const kMemoryWords[] = {"想起", "当年", "记得"};
// Both ages are inclusive: a band ending at 15 still counts as childhood and one starting at 50 as
// old age.
constexpr int kChildMaxAge = 15;
constexpr int kOldMinAge = 50;
constexpr size_t kDrawnGroupMinSize = 12;

// Cuts "name op value" at the first and last of `operators`, as the scripts do.
bool Cut(const std::string& text, const char* operators, std::string& name, std::string& op,
         std::string& value)
{
    // Everything from the first to the last operator character becomes `op`: "x+=5" gives "x",
    // "+=" and "5", while "x=-1" gives "x", "=-" and "1". Without an operator the outputs are left
    // untouched.
    const size_t first = text.find_first_of(operators);
    if (first == std::string::npos) {
        return false;
    }
    const size_t last = text.find_last_of(operators);
    name = text.substr(0, first);
    op = text.substr(first, last - first + 1);
    value = text.substr(last + 1);
    return true;
}

// The pieces of `text` between the separators.
std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    // Empty pieces are kept, so "a=1;" gives "a=1" and "", and an empty text gives one empty
    // piece. The separator must not be empty: find would match at `begin` each time and the loop
    // would never advance.
    std::vector<std::string> pieces;
    size_t begin = 0;
    while (true) {
        const size_t end = text.find(separator, begin);
        pieces.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) {
            return pieces;
        }
        begin = end + separator.size();
    }
}

// The placeholder keys of a text ("{key}": letters, '_', then anything but braces up to the
// closing one). One pass over the text: an unclosed "{VAR_" however long costs what its length
// costs.
std::vector<std::string> Keys(const std::string& text)
{
    std::vector<std::string> keys;
    size_t open = text.find('{');
    while (open != std::string::npos) {
        const size_t close = text.find_first_of("{}", open + 1);
        if (close == std::string::npos) {
            break;
        }
        if (text[close] == '}') {
            const std::string key = text.substr(open + 1, close - open - 1);
            const size_t letters =
                key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
            // The first character that is no letter must be '_', with at least one letter before
            // it and something after it. "{VAR_x}" gives "VAR_x", while "{name}", "{_x}" and
            // "{VAR_}" are passed over as plain text.
            if (letters != std::string::npos && letters > 0 && key[letters] == '_' &&
                letters + 1 < key.size()) {
                keys.push_back(key);
            }
            open = text.find('{', close + 1);
        } else {
            // A second '{' before a '}' turns the first into plain text, and the scan goes on from
            // the inner one: "{a{VAR_x}" gives "VAR_x".
            open = close;
        }
    }
    return keys;
}

// Setting one's affairs in order: said only by a farewell sign of the end.
constexpr const char* kAffairsInOrder = "交代后事";

bool Contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

// The text with the words that hold 他 or 她 without meaning a person removed.
std::string WithoutCompounds(std::string text)
{
    for (const char* word : {"其他", "他乡", "他人", "他日", "他们", "她们", "他处", "他年", "吉他"}) {
        // The search restarts at the beginning after each removal, so a word formed by the joined
        // remains goes too. Each round shortens the text, so the loop ends. For example 其他人 loses
        // 其他 and leaves 人, which holds no pronoun.
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word)) {
            text.erase(at, std::string(word).size());
        }
    }
    return text;
}

// The sexes a name key gives: 1, 4 and 7 male, 2, 5 and 8 female, 3 and 6 the other sex than
// the role's (0 when that is not fixed), anything else either.
std::set<int> KeySexes(const std::string& key, int roleSex)
{
    // The mode is what follows the first '_'. Without one, find gives npos, npos + 1 wraps to 0
    // and the whole key is compared, which matches no mode and ends as either sex.
    const std::string mode = key.substr(key.find('_') + 1);
    if (mode == "1" || mode == "4" || mode == "7") {
        return {1};
    }
    if (mode == "2" || mode == "5" || mode == "8") {
        return {2};
    }
    if ((mode == "3" || mode == "6") && roleSex != 0) {
        // Sexes are 1 and 2, so subtracting from 3 swaps them: a role of sex 1 gives 2. With the
        // role's sex unknown (0) the key falls through to both.
        return {3 - roleSex};
    }
    return {1, 2};
}

// The lower and upper bounds of attribute `kind` (102 age, 103 realm) among the attribute
// conditions of `evt`.
std::pair<std::optional<int>, std::optional<int>> Bounds(const EventTmpl& evt, int kind)
{
    // Conditions come in triples of kind, code and value; an incomplete triple at the end is
    // ignored. A bound stays empty when no condition sets it, and several conditions on one kind
    // narrow the band.
    std::optional<int> low, high;
    const std::vector<int32_t> triples = evt.attrCdt.value_or(std::vector<int32_t>());
    for (size_t i = 0; i + 2 < triples.size(); i += 3) {
        if (triples[i] != kind) {
            continue;
        }
        const int code = triples[i + 1];
        const int value = triples[i + 2];
        // Code 0 is "equal" and sets both bounds, 1 is "greater", 2 "less", 3 "at least" and 4 "at
        // most". The strict ones move by one to make the bounds inclusive: 102,1,5 with 102,4,15
        // gives 6 to 15.
        if (code == 0 || code == 1 || code == 3) {
            low = std::max(low.value_or(value), value + (code == 1 ? 1 : 0));
        }
        if (code == 0 || code == 2 || code == 4) {
            high = std::min(high.value_or(value), value - (code == 2 ? 1 : 0));
        }
    }
    return {low, high};
}

}  // namespace

std::vector<int> ContentRules::OptionGroups(const std::string& text)
{
    // Read as the game reads them.
    const std::vector<int32_t> groups = OptionLinks::InText(text);
    return {groups.begin(), groups.end()};
}

ContentRules::ContentRules(Reporter reporter) : reporter(std::move(reporter)) {}

void ContentRules::Run()
{
    Gather();
    for (const auto& evt : EventTmpl::configs) {
        // The per-event rules dereference `desc` without looking, so they rely on this skip.
        // Events without a text still count in Gather, where they can lead to others or set
        // variables.
        if (!evt->desc || evt->desc->empty()) {
            continue;
        }
        CheckBands(*evt);
        CheckFlags(*evt);
        CheckHeldVariables(*evt);
        CheckScratchVariables(*evt);
        CheckLists(*evt);
        CheckPronouns(*evt);
        CheckRewardNames(*evt);
        CheckPeople(*evt);
        CheckPersonDraws(*evt);
        CheckEnd(*evt);
        CheckFirsts(*evt);
        CheckArcs(*evt);
        CheckRecalls(*evt);
        CheckSectDraws(*evt);
    }
    CheckTalentNames();
    CheckConstantSizes();
}

// ---- What the rules look at.

void ContentRules::Gather()
{
    // Emptying the indexes first lets Run be called again without mixing in results of an earlier
    // pass.
    variables.clear();
    personKeys.clear();
    triggered.clear();
    leadsTo.clear();
    attrNames.clear();
    endGroups.clear();
    farewellFlags.clear();
    arcSteps.clear();
    toldFlags.clear();
    sectDraws.clear();
    for (const auto& evt : EventTmpl::configs) {
        if (StoryMarks::SaysFarewell(*evt)) {
            endGroups.insert(evt->eventGroupId);
        }
        for (const StoryMarks::ArcStep& step : StoryMarks::Arcs(*evt)) {
            if (step.declared && step.sets) {
                arcSteps[step.arc].insert(*step.sets);
            }
        }
        // Flags recorded by an event without a text are left out, because the player never reads
        // about them; CheckRecalls depends on this.
        if (evt->desc && !evt->desc->empty()) {
            const std::vector<std::string> recorded = StoryMarks::Recorded(*evt);
            toldFlags.insert(recorded.begin(), recorded.end());
        }
    }
    // Needs a pass of its own: one farewell event makes its whole group a farewell group, and the
    // events of that group may stand before it in the table.
    for (const auto& evt : EventTmpl::configs) {
        if (endGroups.contains(evt->eventGroupId)) {
            const std::vector<std::string> recorded = StoryMarks::Recorded(*evt);
            farewellFlags.insert(recorded.begin(), recorded.end());
        }
    }
    for (const auto& row : VarTmpl::configs) {
        // Keeps type and initial value, from which the rules tell the uses apart: type 2 starting
        // at 无 is something held, type 2 starting empty is a scratch variable, and type 3 is a
        // list. A later row of the same name replaces an earlier one.
        variables[row->name.value_or("")] = {row->varType, row->initValue.value_or("")};
        if (row->initValue && row->initValue->starts_with("randomRoleName")) {
            personKeys[*row->name].insert(*row->initValue);
        }
    }
    for (const auto& row : TriggerTmpl::configs) {
        // Groups named by a trigger row can start by themselves. The others are reached only
        // through the events in `leadsTo`.
        triggered.insert(row->eventGroupId);
    }
    for (const auto& evt : EventTmpl::configs) {
        // A next group of 0 means no chain. The pointers stored here belong to EventTmpl::configs,
        // so the table must not change while the rules run.
        if (evt->nextEventGroupId != 0) {
            leadsTo[evt->nextEventGroupId].push_back(evt.get());
        }
        for (const int group : OptionGroups(evt->desc.value_or(""))) {
            leadsTo[group].push_back(evt.get());
        }
        for (const Piece& s : Statements(*evt)) {
            if (s.op == "=" && s.value.starts_with("randomRoleName")) {
                personKeys[s.name].insert(s.value);
            }
        }
    }
    // A person variable copied from another takes the keys the copied one was given by the
    // copying event itself or by the events that lead to it (a scratch name drawn, then kept).
    for (const auto& evt : EventTmpl::configs) {
        // Runs after the loop above because it needs the finished `leadsTo` and the keys drawn
        // directly.
        for (const Piece& s : Statements(*evt)) {
            if (s.op != "=" || !s.value.starts_with("VAR_") || !personKeys.contains(s.value.substr(4))) {
                continue;
            }
            const std::string from = s.value.substr(4);
            std::set<std::string> keys;
            const auto collect = [&](const EventTmpl& e) {
                for (const Piece& t : Statements(e)) {
                    if (t.name == from && t.op == "=" && t.value.starts_with("randomRoleName")) {
                        keys.insert(t.value);
                    }
                }
            };
            collect(*evt);
            // Tries the nearest source first: the event's own draws, then those of the events
            // leading to it, then any key known for the copied variable. If one event sets
            // "X=randomRoleName_1" and leads to another with "Y=VAR_X", Y takes only that key,
            // even if X is drawn with randomRoleName_2 elsewhere.
            if (keys.empty() && leadsTo.contains(evt->eventGroupId)) {
                for (const EventTmpl* e : leadsTo.at(evt->eventGroupId)) {
                    collect(*e);
                }
            }
            if (keys.empty()) {
                keys = personKeys[from];
            }
            personKeys[s.name].insert(keys.begin(), keys.end());
        }
    }
    GatherSectDraws();
    for (const int kind : kNamedKinds) {
        if (const auto name = StringConfig::GetValue("AttrName_" + std::to_string(kind))) {
            attrNames[kind] = *name;
        } else {
            // A missing name is reported once here and the kind stays out of `attrNames`, so the
            // reward and talent rules pass over it.
            reporter("textConfig.txt", "the attribute name AttrName_" + std::to_string(kind) + " is missing");
        }
    }
}

// Collects the draw keys that can end up in the sect variable, directly or through one copy. With
// "X=randomConstantValue_5" in one event and the sect variable set to VAR_X in another,
// randomConstantValue_5 is kept. The copied names are gathered in a first pass because the draw
// may stand earlier in the table than the copy.
void ContentRules::GatherSectDraws()
{
    std::set<std::string> copiedFrom;
    for (const auto& evt : EventTmpl::configs) {
        for (const Piece& s : Statements(*evt)) {
            if (s.name == StoryMarks::kSectArc && s.op == "=" && s.value.starts_with("VAR_")) {
                copiedFrom.insert(s.value.substr(4));
            }
        }
    }
    for (const auto& evt : EventTmpl::configs) {
        for (const Piece& s : Statements(*evt)) {
            const bool intoSect = s.name == StoryMarks::kSectArc || copiedFrom.contains(s.name);
            if (intoSect && s.op == "=" && s.value.starts_with("randomConstantValue_")) {
                sectDraws.insert(s.value);
            }
        }
    }
}

// Cuts `changeVar` at the semicolons: "a=1;b+=2" gives (a, =, 1) and (b, +=, 2). Pieces without an
// operator, such as the empty one after a final semicolon, are dropped. Spaces are not trimmed, so
// they would become part of the name or value.
std::vector<ContentRules::Piece> ContentRules::Statements(const EventTmpl& evt)
{
    std::vector<Piece> pieces;
    if (!evt.changeVar || evt.changeVar->empty()) {
        return pieces;
    }
    for (const std::string& statement : Split(*evt.changeVar, ";")) {
        Piece piece;
        if (Cut(statement, "=+-", piece.name, piece.op, piece.value)) {
            pieces.push_back(piece);
        }
    }
    return pieces;
}

// Flattens the condition: "a==1||b==2" and "a==1&&b==2" give the same two pieces. A caller learns
// that a comparison occurs, not that it must hold. Rules that need the values a condition leaves
// possible pass the raw `varCdt` to StoryMarks or PeopleInTexts instead.
std::vector<ContentRules::Piece> ContentRules::Comparisons(const EventTmpl& evt)
{
    std::vector<Piece> pieces;
    if (!evt.varCdt || evt.varCdt->empty()) {
        return pieces;
    }
    for (const std::string& andPart : Split(*evt.varCdt, "&&")) {
        for (const std::string& comparison : Split(andPart, "||")) {
            Piece piece;
            if (Cut(comparison, "=<>", piece.name, piece.op, piece.value)) {
                pieces.push_back(piece);
            }
        }
    }
    return pieces;
}

// ---- The rules.

void ContentRules::CheckBands(const EventTmpl& evt)
{
    const auto [ageLow, ageHigh] = Bounds(evt, 102);
    const auto [realmLow, realmHigh] = Bounds(evt, 103);
    // The first index is 0 for age and 1 for realm, the second 0 for the lower bound and 1 for the
    // upper.
    const std::optional<int> bound[2][2] = {{ageLow, ageHigh}, {realmLow, realmHigh}};
    if (!bound[0][0] || !bound[0][1]) {
        Problem(evt, "has no age band (attrCdt bounds kind 102 from below and above)");
    }
    if (!bound[1][0] || !bound[1][1]) {
        Problem(evt, "has no realm band (attrCdt bounds kind 103 from below and above)");
    }
    const std::string& text = *evt.desc;
    // Reports each listed word the text contains when `holds` is false. A missing bound makes
    // `holds` false, so an event without a band can be reported for its words as well.
    const auto agree = [&](const char* const* words, size_t count, bool holds, const std::string& band) {
        for (size_t i = 0; i < count; ++i) {
            if (Contains(text, words[i]) && !holds) {
                Problem(evt, std::string("says \"") + words[i] + "\" outside " + band);
            }
        }
    };
    // The whole band has to fit the word, so childhood looks at the upper bound and old age at the
    // lower: ages 10 to 15 may say 年幼的你, ages 10 to 16 may not. Likewise a realm band of 0 to 2
    // may use neither the mortal nor the cultivator words.
    agree(kChildWords, std::size(kChildWords), bound[0][1] && *bound[0][1] <= kChildMaxAge,
          "childhood (an age band up to " + std::to_string(kChildMaxAge) + ")");
    agree(kOldWords, std::size(kOldWords), bound[0][0] && *bound[0][0] >= kOldMinAge,
          "old age (an age band from " + std::to_string(kOldMinAge) + ")");
    agree(kMortalWords, std::size(kMortalWords), bound[1][1] && *bound[1][1] <= 0, "the mortal realm 0");
    agree(kCultivatorWords, std::size(kCultivatorWords), bound[1][0] && *bound[1][0] >= 1,
          "the cultivators' realms (a realm band from 1)");
}

void ContentRules::CheckFlags(const EventTmpl& evt)
{
    std::set<std::string> guards;
    for (const Piece& c : Comparisons(evt)) {
        if (c.name == kFlags && c.op == "<") {
            guards.insert(c.value);
        }
    }
    // Reached by an option or a chain only, an event is as rare as what leads to it.
    if (!triggered.contains(evt.eventGroupId)) {
        return;
    }
    // A one-time event tests the flag it records; it may record further flags with it.
    std::vector<std::string> recorded;
    bool guarded = false;
    for (const Piece& s : Statements(evt)) {
        if (s.name == kFlags && s.op == "+=") {
            recorded.push_back(s.value);
            // One tested flag is enough: with "往事+=a;往事+=b" and the condition "往事<a", the first
            // showing records a and closes the event, so b needs no test.
            guarded = guarded || guards.contains(s.value);
        }
    }
    if (!recorded.empty() && !guarded) {
        Problem(evt, "records [" + recorded.front() + "] in " + kFlags + " without testing " + kFlags + "<" +
                         recorded.front() + ", so it can happen again");
    }
}

void ContentRules::CheckHeldVariables(const EventTmpl& evt)
{
    const std::vector<Piece> comparisons = Comparisons(evt);
    const std::vector<Piece> statements = Statements(evt);
    // An empty `op` or `value` matches anything, so tests(name, "", "") asks whether the name is
    // compared at all.
    const auto tests = [&](const std::string& name, const std::string& op, const std::string& value) {
        return std::any_of(comparisons.begin(), comparisons.end(), [&](const Piece& c) {
            return c.name == name && (op.empty() || c.op == op) && (value.empty() || c.value == value);
        });
    };
    const auto assigns = [&](const std::string& name) {
        return std::any_of(statements.begin(), statements.end(),
                           [&](const Piece& s) { return s.name == name; });
    };
    for (const Piece& s : statements) {
        const auto it = variables.find(s.name);
        const bool held = it != variables.end() && it->second.first == 2 && it->second.second == kNone;
        // Setting the variable back to 无 needs no test; only giving it something new does, since
        // that would overwrite what is already held.
        if (held && s.op == "=" && s.value != kNone && !tests(s.name, "==", kNone)) {
            Problem(evt, "gives [" + s.name + "] a value without testing " + s.name + "==" + kNone +
                             ": what a life acquires is drawn once");
        }
    }
    for (const std::string& key : Keys(*evt.desc)) {
        // A draw shown beside the same draw stored is a second, different draw.
        if (key.starts_with("randomConstantValue_") || key.starts_with("randomRoleName_")) {
            for (const Piece& s : statements) {
                if (s.value == key) {
                    Problem(evt, "shows {" + key + "} and stores " + key + " in [" + s.name +
                                     "]: two draws; show {VAR_" + s.name + "}");
                }
            }
        }
        if (!key.starts_with("VAR_")) {
            continue;
        }
        const std::string name = key.substr(4);
        // The text shows the values after the event's own statements.
        if (std::any_of(statements.begin(), statements.end(),
                        [&](const Piece& s) { return s.name == name && s.op == "=" && s.value == kNone; })) {
            Problem(evt, "shows {" + key + "} after its own statements set it to " + kNone +
                             ": keep the old value in a scratch variable and show that");
        }
        const auto it = variables.find(name);
        const bool held = it != variables.end() && it->second.first == 2 && it->second.second == kNone;
        // A held variable X may have a companion named 有X. The rule applies only when the table
        // declares that companion, and is met when the event assigns X itself or compares either
        // of the two in any way.
        const std::string companion = "有" + name;
        if (held && variables.contains(companion) && !assigns(name) && !tests(companion, "", "") &&
            !tests(name, "", "")) {
            Problem(evt,
                    "shows {" + key + "} without testing " + companion + ": it may not have been acquired");
        }
    }
}

void ContentRules::CheckScratchVariables(const EventTmpl& evt)
{
    for (const std::string& key : Keys(*evt.desc)) {
        if (!key.starts_with("VAR_")) {
            continue;
        }
        const std::string name = key.substr(4);
        const auto it = variables.find(name);
        // Only scratch variables go on: declared, of type 2 and with an empty initial value.
        // Before something sets one there is nothing to show in its place.
        if (it == variables.end() || it->second.first != 2 || !it->second.second.empty()) {
            continue;
        }
        const auto sets = [&](const EventTmpl& e) {
            const std::vector<Piece> statements = Statements(e);
            return std::any_of(statements.begin(), statements.end(),
                               [&](const Piece& s) { return s.name == name; });
        };
        // Statements take effect before the text is shown, so the event's own assignment is
        // enough, whatever its operator.
        if (sets(evt)) {
            continue;
        }
        const auto leads = leadsTo.find(evt.eventGroupId);
        // A triggered group can start with no event before it, so earlier setters do not count
        // there. Otherwise every leading event must set the variable, because one that does not
        // would leave it unset on that path. Only one step back is looked at.
        const bool fromSetters = !triggered.contains(evt.eventGroupId) && leads != leadsTo.end() &&
                                 std::all_of(leads->second.begin(), leads->second.end(),
                                             [&](const EventTmpl* e) { return sets(*e); });
        if (!fromSetters) {
            Problem(evt, "shows the scratch variable [" + name +
                             "] that neither it nor every event leading to it sets");
        }
    }
}

void ContentRules::CheckLists(const EventTmpl& evt)
{
    for (const std::string& key : Keys(*evt.desc)) {
        const auto it = key.starts_with("VAR_") ? variables.find(key.substr(4)) : variables.end();
        // A list reaches the text either as a direct list draw or through a variable of type 3.
        if (key.starts_with("randomConstantValueList") || (it != variables.end() && it->second.first == 3)) {
            Problem(evt, "prints the list {" + key + "} in its text");
        }
    }
}

// Returns an empty set when the key names no person, one sex when it is fixed, and both when it is
// open. CheckPronouns relies on these three cases.
std::set<int> ContentRules::PersonSexes(const std::string& key, const EventTmpl& evt) const
{
    int roleSex = 0;
    const std::vector<int32_t> triples = evt.attrCdt.value_or(std::vector<int32_t>());
    for (size_t i = 0; i + 2 < triples.size(); i += 3) {
        // Only an equality test (code 0) on kind 201 fixes the role's sex; otherwise it stays 0
        // and the keys relative to it remain open.
        if (triples[i] == 201 && triples[i + 1] == 0) {
            roleSex = triples[i + 2];
        }
    }
    std::set<std::string> keys;
    if (key.starts_with("randomRoleName")) {
        keys.insert(key);
    } else if (key.starts_with("VAR_") && personKeys.contains(key.substr(4))) {
        const std::string name = key.substr(4);
        // A test of the person's sex decides ("子女性==2" for 子女名), then the event's own
        // assignment, otherwise any the data makes.
        const std::string sexVariable = PeopleInTexts::SexVariable(name);
        for (const Piece& c : Comparisons(evt)) {
            if (c.name == sexVariable && c.op == "==" && (c.value == "1" || c.value == "2")) {
                return {c.value == "1" ? 1 : 2};
            }
        }
        for (const Piece& s : Statements(evt)) {
            if (s.name == name && s.op == "=" && s.value.starts_with("randomRoleName")) {
                keys.insert(s.value);
            }
        }
        if (keys.empty()) {
            keys = personKeys.at(name);
        }
    }
    // Joins the sexes of all possible keys. A variable that may be filled from randomRoleName_1 or
    // randomRoleName_2 gives {1, 2}, which the caller treats as not fixed.
    std::set<int> sexes;
    for (const std::string& k : keys) {
        const std::set<int> s = KeySexes(k, roleSex);
        sexes.insert(s.begin(), s.end());
    }
    return sexes;
}

void ContentRules::CheckPronouns(const EventTmpl& evt)
{
    // Pronouns are looked for in the reduced text, but the keys below come from the full one,
    // since a variable name could itself contain a removed word.
    const std::string text = WithoutCompounds(*evt.desc);
    const bool he = Contains(text, "他");
    const bool she = Contains(text, "她");
    if (!he && !she) {
        return;
    }
    bool named = false;
    bool anyMale = false;
    bool anyFemale = false;
    for (const std::string& key : Keys(*evt.desc)) {
        const std::set<int> sexes = PersonSexes(key, evt);
        if (sexes.empty()) {
            continue;
        }
        named = true;
        // One person of open sex makes the pronoun uncertain whatever the others are, so a single
        // report ends the check.
        if (sexes.size() > 1) {
            Problem(evt, "uses a pronoun beside {" + key +
                             "}, whose sex the event does not fix (test the role's sex)");
            return;
        }
        anyMale = anyMale || sexes.contains(1);
        anyFemale = anyFemale || sexes.contains(2);
    }
    // A text naming both a man and a woman may use either pronoun, and one naming nobody is not
    // judged, as the pronoun may mean someone described only in words.
    if (named && he && !anyMale) {
        Problem(evt, "says 他 but every person it names is a woman");
    }
    if (named && she && !anyFemale) {
        Problem(evt, "says 她 but every person it names is a man");
    }
}

void ContentRules::CheckRewardNames(const EventTmpl& evt)
{
    const std::string& text = *evt.desc;
    for (const char* old : kOldAttrNames) {
        if (Contains(text, old)) {
            Problem(evt, std::string("names an attribute \"") + old + "\" the text table does not call so");
        }
    }
    const std::vector<int32_t> triples = evt.rewardAttr.value_or(std::vector<int32_t>());
    for (size_t i = 0; i + 2 < triples.size(); i += 3) {
        const auto name = attrNames.find(triples[i]);
        // Triples hold kind, direction and amount. Kinds without a gathered name and direction 0
        // need no mention in the text.
        if (name == attrNames.end() || triples[i + 1] == 0) {
            continue;
        }
        // Builds the wording the text must contain: direction 1 with amount 5 gives the
        // attribute's name followed by "+5", and any other direction writes "-".
        const std::string told =
            name->second + (triples[i + 1] == 1 ? "+" : "-") + std::to_string(triples[i + 2]);
        if (!Contains(text, told.c_str())) {
            Problem(evt, "changes " + name->second + " without telling \"" + told + "\"");
        }
    }
}

void ContentRules::CheckTalentNames()
{
    for (const auto& row : RoleTalent::configs) {
        const std::string text = row->describe.value_or("");
        const std::string where = "RoleTalent.json: talent " + std::to_string(row->id);
        for (const char* old : kOldAttrNames) {
            if (Contains(text, old)) {
                reporter(where,
                         std::string("names an attribute \"") + old + "\" the text table does not call so");
            }
        }
        // Unlike rewards, a talent only has to mention the attribute's name; the amount is not
        // compared.
        for (const int kind : row->attrType.value_or(std::vector<int32_t>())) {
            const auto name = attrNames.find(kind);
            if (name != attrNames.end() && !Contains(text, name->second.c_str())) {
                reporter(where, "raises kind " + std::to_string(kind) + " without naming it " + name->second);
            }
        }
    }
}

void ContentRules::CheckConstantSizes()
{
    // A set, so a group drawn by many events is reported once.
    std::set<int> drawn;
    const auto note = [&](const std::string& key) {
        // The trailing underscore keeps the list draws out, whose keys begin with
        // randomConstantValueList. The number after it is the group: randomConstantValue_12 notes
        // 12.
        if (key.starts_with("randomConstantValue_")) {
            drawn.insert(std::atoi(key.c_str() + std::string("randomConstantValue_").size()));
        }
    };
    // Goes over the whole table again, because events without a text can draw in their statements
    // too.
    for (const auto& evt : EventTmpl::configs) {
        for (const std::string& key : Keys(evt->desc.value_or(""))) {
            note(key);
        }
        for (const Piece& s : Statements(*evt)) {
            note(s.value);
        }
    }
    for (const int group : drawn) {
        const auto it = StringConfig::consGroupValuesDic.find(group);
        // Exactly 12 values is enough. A group the dictionary does not hold is not reported here.
        if (it != StringConfig::consGroupValuesDic.end() && it->second.size() < kDrawnGroupMinSize) {
            reporter("textConfig.txt", "constant group " + std::to_string(group) +
                                           " is drawn from but holds only " +
                                           std::to_string(it->second.size()) + " values (at least " +
                                           std::to_string(kDrawnGroupMinSize) + ")");
        }
    }
}

void ContentRules::CheckPeople(const EventTmpl& evt)
{
    for (const std::string& person : PeopleInTexts::Named(*evt.desc)) {
        const std::string state = PeopleInTexts::StateVariable(person);
        // An undeclared state variable is reported on its own; whether the event tests it is asked
        // only once it exists.
        if (!variables.contains(state)) {
            Problem(evt, "names [" + person + "], whose state " + state + " VarTmpl does not declare");
        } else if (!PersonGuarded(evt, person)) {
            Problem(evt, "names [" + person + "] without testing " + state +
                             ": the person may never have been met, or be gone or dead");
        }
    }
}

void ContentRules::CheckPersonDraws(const EventTmpl& evt)
{
    for (const PeopleInTexts::Person& person : PeopleInTexts::People()) {
        if (!person.drawn) {
            continue;
        }
        for (const Piece& s : Statements(evt)) {
            // Clearing the person to 无 and copying another variable are both allowed, so only
            // fixed texts and new draws are left to judge.
            if (s.name != person.name || s.op != "=" || s.value == kNone || s.value.starts_with("VAR_")) {
                continue;
            }
            if (!s.value.starts_with("randomRoleName") && !s.value.starts_with("randomConstantValue")) {
                Problem(evt, "gives [" + person.name + "] the fixed text [" + s.value +
                                 "]: a person is drawn (a name key) or copied from a shown draw");
            } else if (ShowsDrawnName(evt)) {
                // Each use of a name key is a separate draw, so drawing again here could store
                // another name than the one the player has just read.
                Problem(evt, "draws [" + person.name +
                                 "] anew after showing a drawn name: keep the shown draw in a "
                                 "scratch variable and copy it");
            }
        }
    }
}

// An event covers a person when the states its condition allows pass PeopleInTexts::Met, or when
// it assigns the person's state itself. Guarded applies the same question to the events leading to
// it.
bool ContentRules::PersonGuarded(const EventTmpl& evt, const std::string& person) const
{
    return Guarded(
        evt,
        [&](const EventTmpl& e) {
            return PeopleInTexts::Met(PeopleInTexts::AllowedStates(e.varCdt.value_or(""), person)) ||
                   !PeopleInTexts::AssignedStates(e, person).empty();
        },
        0);
}

// True when the event passes `guards` itself, or when each event leading to it does so in turn. If
// A is triggered and guarded and leads to B, which leads to C, then C is covered; let an unguarded
// triggered D lead to C as well and it no longer is.
bool ContentRules::Guarded(const EventTmpl& evt, const std::function<bool(const EventTmpl&)>& guards,
                           int depth) const
{
    // Also ends the recursion for groups that lead back to each other: past this depth the answer
    // is false, so a loop without a guard counts as unguarded.
    constexpr int kDeepestChain = 8;
    if (guards(evt)) {
        return true;
    }
    const auto leads = leadsTo.find(evt.eventGroupId);
    // A triggered group can start without the events before it, and a group nothing leads to has
    // none to rely on, so neither can borrow a guard.
    if (triggered.contains(evt.eventGroupId) || leads == leadsTo.end() || depth >= kDeepestChain) {
        return false;
    }
    return std::all_of(leads->second.begin(), leads->second.end(),
                       [&](const EventTmpl* e) { return Guarded(*e, guards, depth + 1); });
}

// Looks at the event's own text and, for groups reached only through others, one step back. Any
// leading event is enough here, unlike in Guarded, because a single path that shows a name can
// already contradict the new draw.
bool ContentRules::ShowsDrawnName(const EventTmpl& evt) const
{
    const auto shows = [](const EventTmpl& e) {
        const std::vector<std::string> keys = Keys(e.desc.value_or(""));
        return std::any_of(keys.begin(), keys.end(),
                           [](const std::string& key) { return key.starts_with("randomRoleName"); });
    };
    if (shows(evt)) {
        return true;
    }
    const auto leads = leadsTo.find(evt.eventGroupId);
    return !triggered.contains(evt.eventGroupId) && leads != leadsTo.end() &&
           std::any_of(leads->second.begin(), leads->second.end(),
                       [&](const EventTmpl* e) { return shows(*e); });
}

void ContentRules::CheckEnd(const EventTmpl& evt)
{
    const std::string dying = StoryMarks::kDying;
    // Taking the farewell back must also take out each flag recorded in the farewell groups, or
    // the signs guarded by those flags would stay closed at the next end. The rules below are for
    // other events, hence the early return.
    if (StoryMarks::TakesFarewellBack(evt)) {
        const std::vector<std::string> rearmed = StoryMarks::Rearmed(evt);
        for (const std::string& flag : farewellFlags) {
            if (std::find(rearmed.begin(), rearmed.end(), flag) == rearmed.end()) {
                Problem(evt, "takes the farewell back without re-arming [" + flag + "] (" + kFlags +
                                 "-=" + flag + "): the next end would lose that sign");
            }
        }
        return;
    }
    if (Contains(*evt.desc, kAffairsInOrder) && !StoryMarks::SaysFarewell(evt)) {
        Problem(evt, std::string("says ") + kAffairsInOrder + " but is no farewell sign (" + dying +
                         "=1): the life's other events can still follow it");
    }
    // The signs of the end may tell a last time and appear after one another, so the remaining
    // rules skip their whole group.
    if (endGroups.contains(evt.eventGroupId)) {
        return;
    }
    if (!StoryMarks::LastTime(*evt.desc).empty()) {
        Problem(evt,
                "tells a last time (最后一次) outside the signs of the end: the same scene may come again");
    }
    const bool silenced = Guarded(
        evt,
        [&](const EventTmpl& e) {
            // The event keeps silent after a farewell when its condition rules out the value 1 for
            // the dying variable. Going through Guarded, an event reached only by a chain may
            // leave the test to the events before it.
            return !StoryMarks::AllowedValues(e.varCdt.value_or(""), dying, 0, 1).contains(1);
        },
        0);
    if (!silenced) {
        Problem(evt, "can be shown after a farewell sign of the end: it does not test " + dying + "==0");
    }
}

void ContentRules::CheckFirsts(const EventTmpl& evt)
{
    const auto [low, high] = Bounds(evt, 103);
    // Both bounds must be present and equal; a band open on one side does not count as one realm.
    const bool oneRealm = low && high && *low == *high;
    // An event that tests the years spent in the realm is a declared first and is judged by that
    // test alone. The word search further down is for those that do not declare it.
    if (const std::optional<int> years = StoryMarks::FirstYears(evt)) {
        if (*years > StoryMarks::kFirstYears) {
            Problem(evt, "tells a realm's first up to " + std::to_string(*years) +
                             " years into the realm (at most " + std::to_string(StoryMarks::kFirstYears) +
                             ")");
        }
        if (!oneRealm) {
            Problem(evt, std::string("tests ") + StoryMarks::kRealmYears +
                             " with a realm band of more than one realm: a first belongs to one realm");
        }
        return;
    }
    const auto yearly = std::any_of(
        TriggerTmpl::configs.begin(), TriggerTmpl::configs.end(),
        [&](const auto& row) { return row->eventGroupId == evt.eventGroupId && row->triggerTime == 0; });
    const std::string& text = *evt.desc;
    // Takes the word arrays by reference, which keeps their length for std::begin and std::end.
    const auto says = [&](const auto& words) {
        return std::any_of(std::begin(words), std::end(words),
                           [&](const char* w) { return Contains(text, w); });
    };
    // `oneRealm` has to stand before `*low`, as it ensures the bound is set. A memory word lifts
    // the rule, because a remembered first may be told at any time.
    if (yearly && oneRealm && *low >= 1 && says(kFirstWords) && !says(kMemoryWords)) {
        Problem(evt, "tells a first of realm " + std::to_string(*low) + " without testing " +
                         StoryMarks::kRealmYears + " (declare it a first): it could come decades late");
    }
}

void ContentRules::CheckArcs(const EventTmpl& evt)
{
    for (const StoryMarks::ArcStep& step : StoryMarks::Arcs(evt)) {
        if (!step.declared) {
            continue;
        }
        const std::string stage = step.arc + StoryMarks::kStageSuffix;
        const auto allows = [&](int s) { return step.allowed.contains(s); };
        // The event belongs to the arc but does not move its stage, so it only has to exclude the
        // ended stage.
        if (!step.sets) {
            if (allows(StoryMarks::kArcEnded)) {
                Problem(evt, "can be shown after the arc [" + step.arc + "] ended (" + stage +
                                 "==" + std::to_string(StoryMarks::kArcEnded) + ")");
            }
            continue;
        }
        const int k = *step.sets;
        if (k == StoryMarks::kArcEnded) {
            // Stage 0 means the arc has not begun. Ending it therefore needs a condition that
            // excludes both 0 and the ended stage.
            if (allows(0) || allows(k)) {
                Problem(evt,
                        "ends the arc [" + step.arc + "] without testing that it began and has not ended");
            }
            continue;
        }
        // Setting stage 3 is in order only if the condition leaves nothing but 2 and 3. Allowing k
        // itself lets several events share a stage.
        const bool inOrder = std::all_of(step.allowed.begin(), step.allowed.end(),
                                         [&](int s) { return s == k - 1 || s == k; });
        if (!inOrder) {
            Problem(evt, "sets stage " + std::to_string(k) + " of the arc [" + step.arc +
                             "] without testing " + stage + " is " + std::to_string(k - 1) + " or " +
                             std::to_string(k) + ": a stage would come out of order");
        }
        // Stage 1 follows the unstarted 0 and needs no setter before it. For later stages some
        // event in the table must set the one before, or this one could never be reached.
        if (k > 1 && !arcSteps[step.arc].contains(k - 1)) {
            Problem(evt, "sets stage " + std::to_string(k) + " of the arc [" + step.arc +
                             "], but no event sets stage " + std::to_string(k - 1));
        }
    }
}

void ContentRules::CheckRecalls(const EventTmpl& evt)
{
    // `toldFlags` covers the whole table, so the event that records the flag may stand before or
    // after the one that recalls it.
    for (const std::string& flag : StoryMarks::Recalled(evt)) {
        if (!toldFlags.contains(flag)) {
            Problem(evt, "recalls [" + flag + "] (" + kFlags + ">" + flag +
                             "), which no event with a text records: the setup is never told");
        }
    }
}

void ContentRules::Problem(const EventTmpl& evt, const std::string& what)
{
    reporter("EventTmpl.json: event " + std::to_string(evt.id), what);
}

void ContentRules::CheckSectDraws(const EventTmpl& evt)
{
    // Looks for a comparison that puts the rank at 1 or above: ">=1", "==2" and ">0" count, ">=0"
    // does not. atoi turns a value that is no number into 0.
    const bool inSect = std::ranges::any_of(Comparisons(evt), [](const Piece& c) {
        if (c.name != StoryMarks::kSectRank) {
            return false;
        }
        const int value = std::atoi(c.value.c_str());
        return ((c.op == ">=" || c.op == "==") && value >= 1) || (c.op == ">" && value >= 0);
    });
    if (!inSect) {
        return;
    }
    for (const std::string& key : Keys(*evt.desc)) {
        // Only keys printed directly in the text are compared, since each of them is a fresh draw;
        // a sect shown through a stored variable is not touched by this rule.
        if (sectDraws.contains(key)) {
            Problem(evt, "names {" + key + "}, a sect drawn from those the role's own " +
                             StoryMarks::kSectArc +
                             " comes from, while the role belongs to one: it can draw the role's own sect");
        }
    }
}

/*
 * Turns a role and the player's totals into integer and list variables of a private context,
 * against which achievement conditions are tested. StartLife empties that context for a new life,
 * Update fills it, and Holds reads only what the updates so far have put there, so an Update
 * belongs before each round of tests. A fact is read only when some condition text contains its
 * name. These findings and the parsed conditions are shared by later lives, until StartLife sees
 * that the table's rows have changed.
 */
#include "role/LifeFacts.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <string>

#include "config/tables/Achievement.h"
#include "config/tables/RoleTalent.h"
#include "role/GameData.h"
#include "script/GameVarConditionGroup.h"
#include "script/GameVarConditionParser.h"

namespace {

// The role values a condition reads by kind.
constexpr std::array<AttrEntryShowType, 19> kKinds{AttrEntryShowType::attr_yanzhi,
                                                   AttrEntryShowType::attr_zhili,
                                                   AttrEntryShowType::attr_tizhi,
                                                   AttrEntryShowType::attr_qiyun,
                                                   AttrEntryShowType::attr_wuli,
                                                   AttrEntryShowType::attr_exp_addition,
                                                   AttrEntryShowType::attr_breach_addition,
                                                   AttrEntryShowType::attr_wuli_addition,
                                                   AttrEntryShowType::role_merits,
                                                   AttrEntryShowType::role_exp,
                                                   AttrEntryShowType::role_age,
                                                   AttrEntryShowType::role_realm,
                                                   AttrEntryShowType::role_root,
                                                   AttrEntryShowType::role_life,
                                                   AttrEntryShowType::role_break_prob,
                                                   AttrEntryShowType::role_exp_age_add,
                                                   AttrEntryShowType::role_loop,
                                                   AttrEntryShowType::role_loop_merits,
                                                   AttrEntryShowType::role_sex};

std::string KindName(AttrEntryShowType kind)
{
    return "attr_" + std::to_string(static_cast<int32_t>(kind));
}

// A fact's name and its number among the variable names.
struct FactName {
    std::string name;
    int32_t id;
};

FactName MakeFactName(std::string name)
{
    // Interned before the return, because a braced list is evaluated left to right and the name
    // would already be moved away.
    const int32_t id = GameVarContext::NameIds().Intern(name);
    return FactName{std::move(name), id};
}

// The fact names of kKinds in order, then of the counters, made once.
const std::vector<FactName>& FactNames()
{
    // Built on the first call and then fixed, as Named and Update go by position: the 19 kinds
    // take 0 to 18 and the five counters 19 to 23.
    static const std::vector<FactName> names = [] {
        std::vector<FactName> made;
        for (AttrEntryShowType kind : kKinds) {
            made.push_back(MakeFactName(KindName(kind)));
        }
        for (std::string_view counter : {LifeFacts::kLives, LifeFacts::kBestRealm, LifeFacts::kLongestAge,
                                         LifeFacts::kTotalMerits, LifeFacts::kUnlocked}) {
            made.push_back(MakeFactName(std::string(counter)));
        }
        return made;
    }();
    return names;
}

}  // namespace

// Compares whole names, unlike NamedByAnAchievement, which looks for a name inside a longer text.
std::optional<GameVar::VarType> LifeFacts::FactType(std::string_view name)
{
    if (name == kTalents) {
        return GameVar::VarType::_list;
    }
    for (std::string_view counter : {kLives, kBestRealm, kLongestAge, kTotalMerits, kUnlocked}) {
        if (name == counter) {
            return GameVar::VarType::_int;
        }
    }
    for (AttrEntryShowType kind : kKinds) {
        if (name == KindName(kind)) {
            return GameVar::VarType::_int;
        }
    }
    return std::nullopt;
}

void LifeFacts::StartLife()
{
    // The old context owned the talent list, so the pointer to it must be cleared together with
    // the context.
    context = std::make_unique<GameVarContext>(nullptr);
    talentsVar = nullptr;
    talentIds.clear();
    // Rows are compared by pointer, not by content: a reload that makes new row objects counts as
    // a change even when their texts are the same.
    if (std::equal(readRows.begin(), readRows.end(), Achievement::configs.begin(),
                   Achievement::configs.end())) {
        return;
    }
    // Empty vectors are what makes Named search again, so clearing them is enough to renew its
    // findings.
    conditions.clear();
    yearlyNamed.clear();
    allNamed.clear();
    variablesNamed.clear();
    readRows.assign(Achievement::configs.begin(), Achievement::configs.end());
}

void LifeFacts::Update(const GameData& role, const LifeHistory::Totals& totals, int32_t unlocked,
                       bool withVariables)
{
    // Copied before the facts are set, so where a script variable shares a fact's name the fact is
    // written last.
    if (withVariables) {
        for (const std::unique_ptr<GameVar>& var : role.GetVarContext().Vars()) {
            if (VariableNamed(var->name)) {
                context->PutVar(std::make_unique<GameVar>(*var));
            }
        }
    }
    const std::vector<FactName>& names = FactNames();
    // An update without script variables counts as the yearly one, so only names found in yearly
    // conditions are read.
    const std::vector<bool>& named = Named(!withVariables);
    for (size_t i = 0; i < kKinds.size(); ++i) {
        if (named[i]) {
            SetInt(names[i].id, names[i].name, role.GetAttrValue(kKinds[i]));
        }
    }
    // Must keep the order in which FactNames adds the counters: counters[0] belongs to index 19,
    // the lives, and counters[4] to index 23, the unlocked count.
    const int64_t counters[] = {totals.lives, totals.bestRealm, totals.longestAge, totals.merits, unlocked};
    for (size_t i = 0; i < std::size(counters); ++i) {
        if (named[kKinds.size() + i]) {
            const FactName& name = names[kKinds.size() + i];
            SetInt(name.id, name.name, counters[i]);
        }
    }
    // The last flag is the talent list's, which Named adds after the facts that have a FactName.
    if (!named.back()) {
        return;
    }
    // The yearly update gives the list made before its new content, only when the talents
    // changed; the variables copied at the end of a life may have replaced it, so then the list
    // is made again.
    const bool remake = withVariables || talentsVar == nullptr;
    // ReadTalents has to stand first: behind the other test it would be skipped when the list is
    // remade, and TalentsText would then print the ids of an earlier update.
    if (!ReadTalents(role) && !remake) {
        return;
    }
    const std::string list = TalentsText();
    if (remake) {
        auto talents =
            std::make_unique<GameVar>(std::string(kTalents), GameVar::VarType::_list, list, nullptr);
        talents->InitValue();
        // Taken before ownership moves to the context, so later yearly updates can set the same
        // variable without making a new one.
        talentsVar = talents.get();
        context->PutVar(std::move(talents));
        return;
    }
    talentsVar->SetValue(GameVar::AssignOp::set, "=", GameVar::ValueText::Read(list, false));
}

// Overwrites the held ids in place while comparing, so order counts: 3, 5 held and 5, 3 read is a
// change. Null rows take no position. With 3, 5, 7 held and 3, 5 read no id differs, but the count
// 2 against the size 3 reports the change and the resize drops the 7.
bool LifeFacts::ReadTalents(const GameData& role)
{
    size_t count = 0;
    bool changed = false;
    for (const RoleAttributes::TalentRow& talent : role.roleAttr.talents) {
        if (!talent) {
            continue;
        }
        if (count == talentIds.size()) {
            talentIds.push_back(talent->id);
            changed = true;
        } else if (talentIds[count] != talent->id) {
            talentIds[count] = talent->id;
            changed = true;
        }
        ++count;
    }
    changed = changed || count != talentIds.size();
    talentIds.resize(count);
    return changed;
}

std::string LifeFacts::TalentsText() const
{
    std::string list = "[";
    for (const int32_t id : talentIds) {
        // A size above 1 means an id already follows the bracket: ids 3 and 12 give "[3,12]", and
        // no ids give "[]".
        list += (list.size() > 1 ? "," : "") + std::to_string(id);
    }
    list += "]";
    return list;
}

// A plain substring search, so a name is also found inside a longer one, as "attr_10" is in
// "attr_102". That costs one needless read of a fact, while a name that a condition does contain
// is not missed.
bool LifeFacts::NamedByAnAchievement(std::string_view name, bool yearlyOnly)
{
    return std::any_of(Achievement::configs.begin(), Achievement::configs.end(), [&](const auto& row) {
        return (!yearlyOnly || row->yearly != 0) && row->condition &&
               row->condition->find(name) != std::string::npos;
    });
}

bool LifeFacts::VariableNamed(const std::string& name)
{
    auto found = variablesNamed.find(name);
    if (found == variablesNamed.end()) {
        found = variablesNamed.emplace(name, NamedByAnAchievement(name, false)).first;
    }
    return found->second;
}

const std::vector<bool>& LifeFacts::Named(bool yearlyOnly)
{
    std::vector<bool>& named = yearlyOnly ? yearlyNamed : allNamed;
    // A filled vector has at least the talent flag, so empty can only mean that the search has not
    // run yet.
    if (named.empty()) {
        for (const FactName& fact : FactNames()) {
            named.push_back(NamedByAnAchievement(fact.name, yearlyOnly));
        }
        named.push_back(NamedByAnAchievement(kTalents, yearlyOnly));
    }
    return named;
}

bool LifeFacts::Holds(const AchievementPtr& row) const
{
    if (!row->condition || row->condition->empty()) {
        return false;
    }
    // A row is parsed at its first test. A null group is kept like any other, so a text that gave
    // none is not parsed again and its row does not hold.
    auto found = conditions.find(row.get());
    if (found == conditions.end()) {
        found =
            conditions
                .emplace(row.get(), Condition{row, GameVarConditionParser::Instance().Parse(*row->condition)})
                .first;
    }
    const GameVarConditionGroup* group = found->second.group;
    return group != nullptr && group->MatchCondition(*context);
}

void LifeFacts::SetInt(int32_t nameId, const std::string& name, int64_t value)
{
    GameVar* var = context->GetVar(nameId);
    if (var == nullptr) {
        context->PutVar(std::make_unique<GameVar>(name, GameVar::VarType::_int, std::nullopt, nullptr));
        var = context->GetVar(std::string_view(name));
    }
    // The counters are 64-bit but the variable takes 32 bits, so a total of 3000000000 is held as
    // 2147483647 instead of wrapping to a negative number.
    const int64_t held =
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    // The type is checked first, so IntValue is asked only of an integer variable. An equal value
    // is not written again.
    if (var->varType == GameVar::VarType::_int && var->IntValue() == held) {
        return;
    }
    var->SetValue(GameVar::AssignOp::set, "=", GameVar::ValueText::Number(static_cast<int32_t>(held)));
}

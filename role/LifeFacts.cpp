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

}  // namespace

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

void LifeFacts::Update(const GameData& role, const LifeHistory::Totals& totals, int32_t unlocked,
                       bool withVariables)
{
    if (withVariables) {
        for (const std::unique_ptr<GameVar>& var : role.GetVarContext().Vars()) {
            context.PutVar(std::make_unique<GameVar>(*var));
        }
    }
    for (AttrEntryShowType kind : kKinds) {
        SetInt(KindName(kind), role.GetAttrValue(kind));
    }
    SetInt(kLives, totals.lives);
    SetInt(kBestRealm, totals.bestRealm);
    SetInt(kLongestAge, totals.longestAge);
    SetInt(kTotalMerits, totals.merits);
    SetInt(kUnlocked, unlocked);
    std::string list = "[";
    for (const RoleAttributes::TalentRow& talent : role.roleAttr.talents) {
        if (talent) {
            list += (list.size() > 1 ? "," : "") + std::to_string(talent->id);
        }
    }
    list += "]";
    auto talents = std::make_unique<GameVar>(std::string(kTalents), GameVar::VarType::_list, list, nullptr);
    talents->InitValue();
    context.PutVar(std::move(talents));
}

bool LifeFacts::Holds(const Achievement& row) const
{
    if (!row.condition || row.condition->empty()) {
        return false;
    }
    const GameVarConditionGroup* group = GameVarConditionParser::Instance().Parse(*row.condition);
    return group != nullptr && group->MatchCondition(context);
}

void LifeFacts::SetInt(std::string_view name, int64_t value)
{
    GameVar* var = context.GetVar(name);
    if (var == nullptr) {
        context.PutVar(
            std::make_unique<GameVar>(std::string(name), GameVar::VarType::_int, std::nullopt, nullptr));
        var = context.GetVar(name);
    }
    const int64_t held =
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    var->SetValue("=", std::to_string(held));
}

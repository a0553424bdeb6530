#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "role/AttrEntryShowType.h"
#include "role/LifeHistory.h"
#include "script/GameVar.h"
#include "script/GameVarContext.h"
#include "script/TextHash.h"

class GameData;
class GameVarConditionGroup;

namespace config::export_::excel {
class Achievement;
}

// What an achievement's condition can test, as variables of the condition language: the role's
// values by kind ("attr_102" is the age, "attr_103" the realm, as the placeholder keys name
// them), its talents (the list "talents": "talents>12" holds while the role has talent 12), its
// script variables by their own names, and counters over all the player's lives, this one
// included: "lives", "best_realm", "longest_age", "total_merits" (merits earned) and "unlocked"
// (achievements unlocked before this test).
class LifeFacts {
public:
    using Achievement = config::export_::excel::Achievement;
    using AchievementPtr = std::shared_ptr<const Achievement>;

    // The names of the counters and of the talent list.
    static constexpr std::string_view kTalents = "talents";
    static constexpr std::string_view kLives = "lives";
    static constexpr std::string_view kBestRealm = "best_realm";
    static constexpr std::string_view kLongestAge = "longest_age";
    static constexpr std::string_view kTotalMerits = "total_merits";
    static constexpr std::string_view kUnlocked = "unlocked";

    // The kind of the fact `name` (integer or list), absent when it names no fact (then it can
    // only be a script variable).
    static std::optional<GameVar::VarType> FactType(std::string_view name);

    // Starts the facts of a new life: no variable and no talent list yet. What was found about
    // the table's conditions is kept while the table keeps its rows, and found again after a
    // reload.
    void StartLife();
    // Takes the facts of `role` with the player's `totals` (this life counted) and `unlocked`;
    // with `withVariables` the role's script variables are copied too (the yearly tests read the
    // other facts only, so that a year stays cheap).
    void Update(const GameData& role, const LifeHistory::Totals& totals, int32_t unlocked,
                bool withVariables);
    // Whether the achievement's condition holds for the facts; a row without one never does.
    bool Holds(const AchievementPtr& row) const;

private:
    // Sets the integer fact of this name (`nameId` its number), made when it is missing.
    void SetInt(int32_t nameId, const std::string& name, int64_t value);
    // Reads the role's talent ids into `talentIds`; true when they changed.
    bool ReadTalents(const GameData& role);
    // The list text of `talentIds`.
    std::string TalentsText() const;
    // Whether the condition text of some achievement names `name` (of some yearly one, with
    // `yearlyOnly`).
    static bool NamedByAnAchievement(std::string_view name, bool yearlyOnly);
    // Whether some condition names the script variable `name`: only those are copied, as no
    // condition can read the others (found once per name).
    bool VariableNamed(const std::string& name);
    // Which facts the conditions tested now name (the yearly tests, or all at the end of a
    // life), in the order of FactNames, then the talent list: only those are read. A life that
    // never reads the merit total or its earnings plays alike from any total (the simulator's
    // workers rely on that), and a year reads no more than its tests ask.
    const std::vector<bool>& Named(bool yearlyOnly);

    // The facts stand for themselves: no value of theirs is a placeholder key.
    std::unique_ptr<GameVarContext> context = std::make_unique<GameVarContext>(nullptr);
    // The talent list this object made last (owned by `context`), or null.
    GameVar* talentsVar = nullptr;
    // The talent ids the talent list was last given.
    std::vector<int32_t> talentIds;
    // The parsed condition of each row tested, found once (the row is kept with it, so a
    // row of a reloaded table is never taken for one of the old).
    struct Condition {
        AchievementPtr row;
        const GameVarConditionGroup* group;
    };
    mutable std::unordered_map<const Achievement*, Condition> conditions;
    // What Named found among the yearly achievements and among all, at the first update that
    // needed it.
    std::vector<bool> yearlyNamed;
    std::vector<bool> allNamed;
    // What VariableNamed found, by variable name.
    std::unordered_map<std::string, bool, TextHash, std::equal_to<>> variablesNamed;
    // The rows of the table when the findings above were kept (held, so a row of a reloaded
    // table is never taken for one of the old).
    std::vector<AchievementPtr> readRows;
};

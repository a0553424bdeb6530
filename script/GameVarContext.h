#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "script/GameVar.h"
#include "script/GameVarStatementList.h"
#include "script/TextHash.h"
#include "script/TextIdTable.h"

// The role's script variables by name, with the runner of statement lists (an event's
// `changeVar`, e.g. "宗门=randomConstantValue_12;次数+=1") and the entry for condition texts
// (an event's `varCdt`). The context owns its variables; names are exact and case-sensitive,
// and the variables keep the order in which their names first entered it. Every variable it
// makes resolves its value texts through the escaper the context was made with.
class GameVarContext {
public:
    // The statement operator characters.
    static constexpr std::string_view kVarSet_split = "=+-";

    // Makes one variable per variable template row (a later row of a name replaces an earlier
    // one in its place) and gives each its initial value, logging refused initial values.
    void LoadVarTmpls();
    // Resets every variable to its initial value, in order; refusals are ignored.
    void ClearValue();
    // The variable of this name, or null.
    GameVar* GetVar(std::string_view varName);
    const GameVar* GetVar(std::string_view varName) const;
    // The variable whose name has this number (NameIds), or null.
    GameVar* GetVar(int32_t nameId) { return const_cast<GameVar*>(std::as_const(*this).GetVar(nameId)); }
    const GameVar* GetVar(int32_t nameId) const
    {
        const auto id = static_cast<size_t>(nameId);
        return id < slots.size() && slots[id] >= 0 ? vars[static_cast<size_t>(slots[id])].get() : nullptr;
    }
    // Runs one statement "name op value"; absent on success, else the reason.
    std::optional<std::string> SetVar(std::string_view str);
    // Runs a ";"-separated statement list up to its first failure; absent when all succeed,
    // else "statement[message]" of the failing one. Each distinct list is parsed once.
    std::optional<std::string> SetVars(std::string_view str);
    // Runs a parsed statement list the same way.
    std::optional<std::string> SetVars(const GameVarStatementList& list);
    // Tests a condition text; an empty text holds.
    bool MatchVarsCondition(std::string_view varscdt) const;

    // The numbers of variable names: conditions and statements find their variable by number.
    static TextIdTable& NameIds();
    // ---- For programs that feed endless distinct texts (fuzz targets); the game never calls
    // this. Forgets every parsed condition and statement list and every number given to names
    // and list elements; the contexts, variables and parsed texts of before must be gone with
    // them (make a fresh role right after).
    static void ForgetParsedTexts();

    // The variables in order, read-only.
    const std::vector<std::unique_ptr<GameVar>>& Vars() const { return vars; }
    // Changes whenever a variable is added or replaced; unique among all contexts of the run.
    uint64_t Generation() const { return generation; }

    // An empty context whose variables resolve through `escaper` (not owned; may be null).
    explicit GameVarContext(IVarValueEscaper* escaper);
    GameVarContext(const GameVarContext&) = delete;
    GameVarContext& operator=(const GameVarContext&) = delete;

    // Puts `var` under its name, replacing a variable of that name in its place.
    void PutVar(std::unique_ptr<GameVar> var);
    // Runs one parsed statement; absent on success, else the reason.
    std::optional<std::string> Run(const GameVarStatementList::Statement& statement);

private:
    // Variables in the order their names first came, and the index of each name.
    std::vector<std::unique_ptr<GameVar>> vars;
    std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> index;
    // The index in `vars` of each name number's variable, -1 (or past the end) for none.
    std::vector<int32_t> slots;
    uint64_t generation = 0;
    IVarValueEscaper* escaper;
};

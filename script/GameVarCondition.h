#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class GameVar;
class GameVarContext;

// One parsed comparison of a condition text, "name op value", and the connective that follows
// it in the text. Immutable once made. A value that starts like a placeholder key is kept as
// written and resolved at every test; any other value is read (as an integer text too) once.
// The variable found for a context is remembered until that context's set of variables changes.
class GameVarCondition {
public:
    // The comparison operator characters.
    static constexpr std::string_view kVarCdt_split = "=><";

    // The comparison of `str` followed by the connective `bOr` ("||" when true, "&&" when
    // false), or absent when `str` holds no operator character; that refusal is logged.
    static std::optional<GameVarCondition> Parse(std::string_view str, bool bOr);

    // Whether the comparison holds for the variables of `context`; false for a missing variable.
    bool MatchCondition(const GameVarContext& context) const;

    std::string name;
    std::string op;
    std::string value;
    bool bOr = true;

private:
    // The variable of `name` in `context`, or null.
    const GameVar* FindVar(const GameVarContext& context) const;

    // The value read once, when it cannot be a placeholder key.
    bool valueHasKeyPrefix = true;
    std::optional<int32_t> valueNumber;

    // The last lookup: the context, the state of its variables, and the variable found.
    mutable const GameVarContext* cachedContext = nullptr;
    mutable uint64_t cachedGeneration = 0;
    mutable const GameVar* cachedVar = nullptr;
};

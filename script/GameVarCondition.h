#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "script/GameVar.h"

class GameVarContext;

// One parsed comparison of a condition text, "name op value", and the connective that follows
// it in the text. Immutable once made. The name, operator and value are read into numbers when
// the comparison is made: the variable is found by its name's number, and a value that cannot
// be a placeholder key carries its number and list element number; a value that starts like a
// key is resolved at every test.
class GameVarCondition {
public:
    // The comparison operator characters.
    static constexpr std::string_view kVarCdt_split = "=><";

    // The comparison of `str` followed by the connective `bOr` ("||" when true, "&&" when
    // false), or absent when `str` holds no operator character; that refusal is logged.
    static std::optional<GameVarCondition> Parse(std::string_view str, bool bOr);
    // The same without logging the refusal.
    static std::optional<GameVarCondition> Read(std::string_view str, bool bOr);
    // The log line of a comparison text that cannot be cut.
    static std::string RefusalText(std::string_view str);

    // Whether the comparison holds for the variables of `context`; false for a missing variable.
    bool MatchCondition(const GameVarContext& context) const;

    // What was read once: the name's number, the operator and the value.
    int32_t NameId() const { return nameId; }
    GameVar::CompareOp CompareOp() const { return compareOp; }
    const GameVar::ValueText& Value() const { return valueText; }

    std::string name;
    std::string op;
    std::string value;
    bool bOr = true;

private:
    // The name's number among the variable names, the operator and the value, read once.
    int32_t nameId = 0;
    GameVar::CompareOp compareOp = GameVar::CompareOp::other;
    GameVar::ValueText valueText;
};

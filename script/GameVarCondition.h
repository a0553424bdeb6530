#pragma once

#include <optional>
#include <string>
#include <string_view>

class GameVarContext;

// One parsed comparison of a condition text, "name op value", and the connective that follows
// it in the text. Immutable once made. The value is kept as written and resolved only when
// tested, so a placeholder key in it is looked up anew at every test.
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
};

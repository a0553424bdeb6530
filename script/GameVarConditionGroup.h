#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "script/GameVarCondition.h"

class GameVarContext;

// One parsed condition text: comparisons joined by "&&" or "||", without precedence or
// grouping. The whole chain takes the connective that follows its first comparison. Immutable
// once made, except that the comparisons that could not be cut are logged at the first test
// (when a condition is first met, wherever it was parsed).
class GameVarConditionGroup {
public:
    // Parses `str`; comparisons that cannot be cut are left out (and logged at the first test).
    explicit GameVarConditionGroup(std::string_view str);

    // Whether the chain holds for `context`; a chain without comparisons holds.
    bool MatchCondition(const GameVarContext& context) const;
    // Whether the comparisons `cdts[0..count)` hold as one chain (the connective of the first
    // joins them all); a chain without comparisons holds.
    static bool MatchChain(const GameVarCondition* cdts, size_t count, const GameVarContext& context);
    // Whether every comparison that could not be cut has been logged (a chain that has none
    // has nothing to log).
    bool RefusalsLogged() const { return refusals.empty(); }
    // How many bytes of the text the search for connectives went over while it was cut: each
    // byte at most about once, however many connectives the text holds.
    size_t SearchedBytes() const { return searchedBytes; }

    std::vector<GameVarCondition> cdts;

private:
    // The first `connective` at or after `from` in `str` (npos when none), counting the search.
    size_t FindConnective(std::string_view str, std::string_view connective, size_t from);
    // Logs the refusals once.
    void LogRefusals() const;

    // The log lines of the comparisons that could not be cut, until they are logged.
    mutable std::vector<std::string> refusals;
    size_t searchedBytes = 0;
};

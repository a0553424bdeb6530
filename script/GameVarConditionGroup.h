#pragma once

#include <string_view>
#include <vector>

#include "script/GameVarCondition.h"

class GameVarContext;

// One parsed condition text: comparisons joined by "&&" or "||", without precedence or
// grouping. The whole chain takes the connective that follows its first comparison. Immutable
// once made.
class GameVarConditionGroup {
public:
    // Parses `str`; comparisons that cannot be cut are logged and left out.
    explicit GameVarConditionGroup(std::string_view str);

    // Whether the chain holds for `context`; a chain without comparisons holds.
    bool MatchCondition(const GameVarContext& context) const;

    std::vector<GameVarCondition> cdts;
};

#include "script/GameVarConditionGroup.h"

namespace {

constexpr std::string_view kAnd = "&&";
constexpr std::string_view kOr = "||";

}  // namespace

GameVarConditionGroup::GameVarConditionGroup(std::string_view str)
{
    std::string_view remaining = str;
    while (!remaining.empty()) {
        const size_t a = remaining.find(kAnd);
        const size_t o = remaining.find(kOr);
        std::string_view comparison;
        bool bOr = true;
        if (a != std::string_view::npos && a >= 1 && a < o) {
            comparison = remaining.substr(0, a);
            bOr = false;
            remaining.remove_prefix(a + kAnd.size());
        } else if (o != std::string_view::npos && o >= 1 && o < a) {
            comparison = remaining.substr(0, o);
            remaining.remove_prefix(o + kOr.size());
        } else {
            // The last comparison, also when a connective stands at the very start.
            comparison = remaining;
            remaining = std::string_view();
        }
        if (auto cdt = GameVarCondition::Parse(comparison, bOr)) {
            cdts.push_back(std::move(*cdt));
        }
    }
}

bool GameVarConditionGroup::MatchCondition(const GameVarContext& context) const
{
    if (cdts.empty()) {
        return true;
    }
    if (cdts.front().bOr) {
        for (const GameVarCondition& cdt : cdts) {
            if (cdt.MatchCondition(context)) {
                return true;
            }
        }
        return false;
    }
    for (const GameVarCondition& cdt : cdts) {
        if (!cdt.MatchCondition(context)) {
            return false;
        }
    }
    return true;
}

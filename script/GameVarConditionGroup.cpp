#include "script/GameVarConditionGroup.h"

#include "engine/services/Log.h"

namespace {

constexpr std::string_view kAnd = "&&";
constexpr std::string_view kOr = "||";
constexpr size_t npos = std::string_view::npos;

}  // namespace

GameVarConditionGroup::GameVarConditionGroup(std::string_view str)
{
    // The next "&&" and "||" at or after the start of the rest of the text: a position found
    // stays the next one until the rest starts past it, so each is searched for again only
    // then, and the text is gone over once for each connective.
    size_t start = 0;
    size_t nextAnd = FindConnective(str, kAnd, 0);
    size_t nextOr = FindConnective(str, kOr, 0);
    while (start < str.size()) {
        if (nextAnd != npos && nextAnd < start) {
            nextAnd = FindConnective(str, kAnd, start);
        }
        if (nextOr != npos && nextOr < start) {
            nextOr = FindConnective(str, kOr, start);
        }
        std::string_view comparison;
        bool bOr = true;
        if (nextAnd != npos && nextAnd > start && nextAnd < nextOr) {
            comparison = str.substr(start, nextAnd - start);
            bOr = false;
            start = nextAnd + kAnd.size();
        } else if (nextOr != npos && nextOr > start && nextOr < nextAnd) {
            comparison = str.substr(start, nextOr - start);
            start = nextOr + kOr.size();
        } else {
            // The last comparison, also when a connective stands at the very start.
            comparison = str.substr(start);
            start = str.size();
        }
        if (auto cdt = GameVarCondition::Read(comparison, bOr)) {
            cdts.push_back(std::move(*cdt));
        } else {
            refusals.push_back(GameVarCondition::RefusalText(comparison));
        }
    }
}

bool GameVarConditionGroup::MatchCondition(const GameVarContext& context) const
{
    if (!refusals.empty()) {
        LogRefusals();
    }
    return MatchChain(cdts.data(), cdts.size(), context);
}

bool GameVarConditionGroup::MatchChain(const GameVarCondition* cdts, size_t count,
                                       const GameVarContext& context)
{
    if (count == 0) {
        return true;
    }
    if (cdts[0].bOr) {
        for (size_t i = 0; i < count; ++i) {
            if (cdts[i].MatchCondition(context)) {
                return true;
            }
        }
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!cdts[i].MatchCondition(context)) {
            return false;
        }
    }
    return true;
}

size_t GameVarConditionGroup::FindConnective(std::string_view str, std::string_view connective, size_t from)
{
    const size_t found = str.find(connective, from);
    searchedBytes += (found == npos ? str.size() : found + connective.size()) - from;
    return found;
}

void GameVarConditionGroup::LogRefusals() const
{
    for (const std::string& refusal : refusals) {
        engine::Log::Error(refusal);
    }
    refusals.clear();
}

/*
 * Holds the events of one group and draws one by weight; the list and the condition table grow in
 * step, so an index from the table names the same row in the list.
 */
#include "events/GameEventGroup.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/CompositeFormat.h"
#include "role/GameData.h"

std::vector<size_t> GameEventGroup::_cache_evtList;

GameEventGroup::GameEventGroup(int evtGroupId)
    : evtGroupId(evtGroupId), random("group " + std::to_string(evtGroupId))
{
}

void GameEventGroup::AddEvent(EventPtr e)
{
    // The conditions are read first, because the move below leaves e empty.
    conditions.Add(*e);
    evtList.push_back(std::move(e));
}

GameEventGroup::EventPtr GameEventGroup::RandomSelect(GameData& gameData)
{
    _cache_evtList.clear();
    const int64_t totalWeight = conditions.AppendMatches(gameData, _cache_evtList);
    if (_cache_evtList.empty()) {
        return nullptr;
    }
    // A lone candidate is returned without using a random number or checking its weight.
    if (_cache_evtList.size() == 1) {
        return evtList[_cache_evtList.front()];
    }
    if (totalWeight < 0 || totalWeight > std::numeric_limits<int>::max()) {
        throw std::runtime_error(kiln::CoreModule::CompositeFormat::Format("事件组[{0}] 权重配置错误! {1}",
                                                                           evtGroupId, totalWeight));
    }
    // The "at least" walk: the first candidate takes the draws 0 to its weight, a middle one
    // exactly its weight, the last one fewer than its weight.
    int64_t r = random.Next(static_cast<int>(totalWeight));
    // With weights 3, 2 and 5 the total is 10: draws 0 to 3 take the first event, 4 and 5 the
    // second, 6 to 9 the third.
    for (const size_t i : _cache_evtList) {
        if (conditions.Weight(i) >= r) {
            return evtList[i];
        }
        r -= conditions.Weight(i);
    }
    return evtList[_cache_evtList.back()];
}

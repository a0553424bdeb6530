#pragma once

#include <memory>
#include <vector>

#include "config/tables/EventTmpl.h"
#include "engine/services/Random.h"
#include "events/GameEventConditionTable.h"

class GameData;

// The events that share one group id, in table order, and the weighted draw among those whose
// attribute, variable and talent conditions hold for the role. Each group has its own random
// source; all groups share one scratch list of candidates, so a draw allocates nothing. The
// events' conditions and weights are kept in a compact table beside the list, so a draw only
// visits the row it returns.
class GameEventGroup {
public:
    using EventTmpl = config::export_::excel::EventTmpl;
    using EventPtr = std::shared_ptr<const EventTmpl>;

    explicit GameEventGroup(int evtGroupId);

    // Appends an event to the group.
    void AddEvent(EventPtr e);
    // Draws one eligible event by weight, or null when no event's conditions hold. The
    // configuration errors of the condition tests pass through, and a total weight outside
    // 0 to 2^31 - 1 is one as well.
    EventPtr RandomSelect(GameData& gameData);

    // The group's events in table order.
    std::vector<EventPtr> evtList;
    const int evtGroupId;
    engine::Random random;

private:
    // Per event of evtList: its conditions and weight.
    GameEventConditionTable conditions;

    // Candidates of the draw in progress (indices into evtList); cleared at the start of every draw.
    static std::vector<size_t> _cache_evtList;
};

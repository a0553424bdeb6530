#pragma once

#include <memory>
#include <vector>

#include "config/tables/EventTmpl.h"
#include "engine/Random.h"

class GameData;
class GameVarConditionGroup;

// The events that share one group id, in table order, and the weighted draw among those whose
// attribute, variable and talent conditions hold for the role. Each group has its own random
// source; all groups share one scratch list of candidates, so a draw allocates nothing. Each
// event's variable condition is looked up in the parse cache once, at its first test, and kept
// beside the event.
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
    // The event's variable condition as the role tests it: parsed on first use, then kept.
    bool MatchVarCondition(size_t index, GameData& gameData);

    // Per event of evtList: its parsed variable condition (null: none) once looked up.
    std::vector<const GameVarConditionGroup*> varConditions;
    std::vector<bool> varConditionKnown;

    // Candidates of the draw in progress (entries of evtList); cleared at the start of every draw.
    static std::vector<const EventPtr*> _cache_evtList;
};

#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "events/GameEventGroup.h"
#include "events/GameTriggerIndex.h"

class GameData;
class GameVarStatementList;

// The registry of event groups, rebuilt from the event table at the end of every configuration
// load. Every place that wants an event names a group; group id 0 means no group. The trigger
// rows are indexed by moment and age at the same time, so that rolling a moment visits only the
// rows that take part in it.
class GameEventHelper {
public:
    using EventTmpl = config::export_::excel::EventTmpl;
    using EventPtr = GameEventGroup::EventPtr;

    static GameEventHelper& Instance();
    // Loads the whole configuration from the loader's source in force, with the event groups
    // rebuilt as the load's last step (and after every later load): the start of the game and of
    // the simulator.
    static void LoadAllConfigs();

    // Rebuilds all groups from the loaded event table, and the trigger index from the trigger
    // table; the old groups and their random sources are dropped.
    void Init();
    // The group of that id, or null.
    GameEventGroup* GetEventGroup(int egid);
    // Draws one event from group `egid` for the role: null for group 0 (silently), for a
    // missing group (logged) and when no event's conditions hold.
    EventPtr SelectEvent(int egid, GameData& gameData);
    // The parsed `changeVar` of `evt`: parsed when the groups are built for the table's events,
    // on its first run for an event from elsewhere.
    const GameVarStatementList& Statements(const EventTmpl& evt) const;
    // Counts the builds; caches of what was derived from the tables compare it.
    int Generation() const { return generation; }

    // The groups by id.
    std::unordered_map<int, std::unique_ptr<GameEventGroup>> evtGroupDic;
    // The trigger rows by moment and age, in table order.
    GameTriggerIndex triggerIndex;

private:
    GameEventHelper() = default;
    // Parses the `changeVar` of `evt` (which has one) and gives it a slot by the event's id.
    void AddStatements(const EventTmpl& evt);

    // Groups with ids below kDirectIds, by id (null where there is none): the common case
    // without a hash lookup.
    static constexpr int kDirectIds = 1 << 16;
    std::vector<GameEventGroup*> directGroups;
    // The parsed `changeVar` of each event of the table that has one, with its row, found by
    // the event's id through statementSlots (ids below kDirectEventIds; the slot past the end
    // for none).
    struct EventStatements {
        const EventTmpl* evt;
        const GameVarStatementList* statements;
    };
    static constexpr int kDirectEventIds = 1 << 20;
    std::vector<EventStatements> statements;
    std::vector<uint32_t> statementSlots;
    int generation = 0;
};

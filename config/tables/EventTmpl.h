#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/ConfigTable.h"
#include "config/tables/KeyedConfigs.h"

namespace config::export_::excel {

// One life event of an event group: its text, header, rewards (attribute triples, a
// talent, variable statements), its conditions, and the group its chain goes on with.
// A keyed table: rows by `id`, walked in the order the ids were first stored. Loaded from "EventTmpl.json".
class EventTmpl : public ConfigTable<EventTmpl, KeyedConfigs<EventTmpl>> {
public:
    // The file base names of the table.
    static const std::vector<std::string> CONFIG_FILES;

    // ---- Row fields (a member the file does not name keeps its zero value).
    int32_t id = 0;                   // event id; the key
    int32_t eventGroupId = 0;         // the event group the event belongs to
    int32_t nextEventGroupId = 0;     // the group the next event of a chain is drawn from; 0 ends the chain
    int32_t eventGroupIdWeight = 0;   // selection weight inside its group
    std::optional<std::string> desc;  // message text with {placeholders}; empty or absent for a silent event
    int32_t rewardTalent = 0;         // talent granted when the event happens; 0 for none
    std::optional<std::vector<int32_t>>
        rewardAttr;  // triples (attribute kind, operation 0 set / 1 add / 2 subtract, value)
    std::optional<std::string> changeVar;  // variable statements run when the event happens
    std::optional<std::string> header;     // header shown with the event's message
    std::optional<std::string> varCdt;     // variable condition that must hold
    std::optional<std::vector<int32_t>>
        attrCdt;  // attribute conditions in triples (kind, comparison code, value)
    std::optional<std::vector<int32_t>>
        talentCdt;  // pairs (mode, talent id): mode 0 the role must lack the talent, 1 have it
};

// The shape of "EventTmpl.json".
using EventTmplFileData = TableFileData<EventTmpl>;

extern template class ConfigTable<EventTmpl, KeyedConfigs<EventTmpl>>;

}  // namespace config::export_::excel

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/ConfigTable.h"
#include "config/tables/ListedConfigs.h"

namespace config::export_::excel {

// When event groups fire: a realm range, an age range, a moment of the life and a chance.
// A listed table: rows in file order. Loaded from "TriggerTmpl.json".
class TriggerTmpl : public ConfigTable<TriggerTmpl, ListedConfigs<TriggerTmpl>> {
public:
    // The file base names of the table.
    static const std::vector<std::string> CONFIG_FILES;

    // ---- Row fields (a member the file does not name keeps its zero value).
    int32_t minState = 0;                        // lowest realm, inclusive
    int32_t maxState = 0;                        // highest realm, inclusive
    int32_t ageMin = 0;                          // lowest age, inclusive
    int32_t ageMax = 0;                          // highest age, inclusive
    int32_t eventGroupId = 0;                    // group fired; 0 makes the trigger inert
    int32_t pro = 0;                             // chance in ten-thousandths
    std::optional<std::vector<int32_t>> proAdd;  // pairs (attribute kind, multiplier) that raise the chance
    int32_t triggerTime =
        0;  // 0 new year, 1 breakthrough succeeded, 2 failed, 3 birth, 4 dying, 5 dying past the life span
};

// The shape of "TriggerTmpl.json".
using TriggerTmplFileData = TableFileData<TriggerTmpl>;

extern template class ConfigTable<TriggerTmpl, ListedConfigs<TriggerTmpl>>;

}  // namespace config::export_::excel

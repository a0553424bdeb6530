#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/ConfigTable.h"
#include "config/tables/KeyedConfigs.h"

namespace config::export_::excel {

// A cultivation realm; id 0 is the starting realm.
// A keyed table: rows by `id`, walked in the order the ids were first stored. Loaded from "RoleState.json".
class RoleState : public ConfigTable<RoleState, KeyedConfigs<RoleState>> {
public:
    // The file base names of the table.
    static const std::vector<std::string> CONFIG_FILES;

    // ---- Row fields (a member the file does not name keeps its zero value).
    int32_t id = 0;                        // realm number; the key
    std::optional<std::string> stateName;  // realm name
    int32_t life = 0;                      // life span value of the realm
    int32_t breachProbability = 0;         // breakthrough chance of the realm
    int32_t exp = 0;                       // experience value of the realm
    int32_t forceValue = 0;                // force value of the realm
};

// The shape of "RoleState.json".
using RoleStateFileData = TableFileData<RoleState>;

extern template class ConfigTable<RoleState, KeyedConfigs<RoleState>>;

}  // namespace config::export_::excel

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/ConfigTable.h"
#include "config/tables/KeyedConfigs.h"

namespace config::export_::excel {

// A spirit root drawn at role creation, with its draw weights and yearly experience.
// A keyed table: rows by `id`, walked in the order the ids were first stored. Loaded from
// "RoleSpiritRoot.json".
class RoleSpiritRoot : public ConfigTable<RoleSpiritRoot, KeyedConfigs<RoleSpiritRoot>> {
public:
    // The file base names of the table.
    static const std::vector<std::string> CONFIG_FILES;

    // ---- Row fields (a member the file does not name keeps its zero value).
    int32_t id = 0;                   // spirit root id; the key
    std::optional<std::string> name;  // spirit root name
    int32_t expAdd = 0;               // experience gained per year at the base experience bonus
    int32_t basePro = 0;              // base draw weight
    int32_t destinyPro = 0;           // draw weight added per point of fortune
    int32_t physicalPro = 0;          // draw weight added per point of constitution
};

// The shape of "RoleSpiritRoot.json".
using RoleSpiritRootFileData = TableFileData<RoleSpiritRoot>;

extern template class ConfigTable<RoleSpiritRoot, KeyedConfigs<RoleSpiritRoot>>;

}  // namespace config::export_::excel

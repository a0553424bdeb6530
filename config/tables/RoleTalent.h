#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/ConfigTable.h"
#include "config/tables/KeyedConfigs.h"

namespace config::export_::excel {

// A talent bought with merit points at role creation, with the attribute points it adds.
// A keyed table: rows by `id`, walked in the order the ids were first stored. Loaded from "RoleTalent.json".
class RoleTalent : public ConfigTable<RoleTalent, KeyedConfigs<RoleTalent>> {
public:
    // The file base names of the table.
    static const std::vector<std::string> CONFIG_FILES;

    // ---- Row fields (a member the file does not name keeps its zero value).
    int32_t id = 0;                                // talent id; the key
    std::optional<std::string> name;               // shown on the talent choice
    std::optional<std::string> describe;           // description text
    int32_t costMerit = 0;                         // price in merit points
    int32_t randomPro = 0;                         // chance in percent that the talent is offered when drawn
    std::optional<std::vector<int32_t>> attrType;  // attribute kinds the talent raises
    std::optional<std::vector<int32_t>>
        attrValue;  // points added to the kind at the same position of attrType
};

// The shape of "RoleTalent.json".
using RoleTalentFileData = TableFileData<RoleTalent>;

extern template class ConfigTable<RoleTalent, KeyedConfigs<RoleTalent>>;

}  // namespace config::export_::excel

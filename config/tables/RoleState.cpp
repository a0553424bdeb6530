/*
 * Supplies the realm table with its file name and the conversion of one JSON object into one row.
 */
#include "config/tables/RoleState.h"

#include "config/tables/ConfigTableImpl.h"

namespace config::export_::excel {

const std::vector<std::string> RoleState::CONFIG_FILES{"RoleState"};

// Fills one row from its JSON object.
void from_json(const nlohmann::json& object, RoleState& row)
{
    // Zero is a real key here, so a row that names no id is stored as the starting realm.
    JsonHelper::ReadMember(object, "id", row.id);
    JsonHelper::ReadMember(object, "stateName", row.stateName);
    JsonHelper::ReadMember(object, "life", row.life);
    JsonHelper::ReadMember(object, "breachProbability", row.breachProbability);
    JsonHelper::ReadMember(object, "exp", row.exp);
    JsonHelper::ReadMember(object, "forceValue", row.forceValue);
}

template class ConfigTable<RoleState, KeyedConfigs<RoleState>>;

}  // namespace config::export_::excel

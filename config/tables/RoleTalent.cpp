/*
 * Ties the talent table to its file and copies each JSON object's members into a row.
 */
#include "config/tables/RoleTalent.h"

#include "config/tables/ConfigTableImpl.h"

namespace config::export_::excel {

const std::vector<std::string> RoleTalent::CONFIG_FILES{"RoleTalent"};

// Fills one row from its JSON object.
void from_json(const nlohmann::json& object, RoleTalent& row)
{
    JsonHelper::ReadMember(object, "id", row.id);
    JsonHelper::ReadMember(object, "name", row.name);
    JsonHelper::ReadMember(object, "describe", row.describe);
    JsonHelper::ReadMember(object, "costMerit", row.costMerit);
    JsonHelper::ReadMember(object, "randomPro", row.randomPro);
    JsonHelper::ReadMember(object, "attrType", row.attrType);
    // Matched to attrType by position: kinds [1, 3] with values [5, 2] mean 5 points for kind 1
    // and 2 for kind 3.
    JsonHelper::ReadMember(object, "attrValue", row.attrValue);
}

template class ConfigTable<RoleTalent, KeyedConfigs<RoleTalent>>;

}  // namespace config::export_::excel

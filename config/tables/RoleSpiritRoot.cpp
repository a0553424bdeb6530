/*
 * Supplies the spirit root table with its file name and the conversion of one JSON object into one
 * row.
 */
#include "config/tables/RoleSpiritRoot.h"

#include "config/tables/ConfigTableImpl.h"

namespace config::export_::excel {

const std::vector<std::string> RoleSpiritRoot::CONFIG_FILES{"RoleSpiritRoot"};

// Fills one row from its JSON object.
void from_json(const nlohmann::json& object, RoleSpiritRoot& row)
{
    JsonHelper::ReadMember(object, "id", row.id);
    JsonHelper::ReadMember(object, "name", row.name);
    JsonHelper::ReadMember(object, "expAdd", row.expAdd);
    JsonHelper::ReadMember(object, "basePro", row.basePro);
    JsonHelper::ReadMember(object, "destinyPro", row.destinyPro);
    JsonHelper::ReadMember(object, "physicalPro", row.physicalPro);
}

// Pairs with the extern template in the header, which keeps other units from instantiating the
// class implicitly themselves.
template class ConfigTable<RoleSpiritRoot, KeyedConfigs<RoleSpiritRoot>>;

}  // namespace config::export_::excel

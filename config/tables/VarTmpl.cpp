/*
 * Ties the script variable table to its file and fills its rows from JSON.
 */
#include "config/tables/VarTmpl.h"

#include "config/tables/ConfigTableImpl.h"

namespace config::export_::excel {

const std::vector<std::string> VarTmpl::CONFIG_FILES{"VarTmpl"};

// Fills one row from its JSON object.
void from_json(const nlohmann::json& object, VarTmpl& row)
{
    JsonHelper::ReadMember(object, "name", row.name);
    JsonHelper::ReadMember(object, "varType", row.varType);
    // Stays text whatever varType says; no conversion takes place while the row is filled.
    JsonHelper::ReadMember(object, "initValue", row.initValue);
}

template class ConfigTable<VarTmpl, ListedConfigs<VarTmpl>>;

}  // namespace config::export_::excel

#include "config/tables/MaleName.h"

#include "config/tables/ConfigTableImpl.h"

namespace config::export_::excel {

const std::vector<std::string> MaleName::CONFIG_FILES{"MaleName"};

// Fills one row from its JSON object.
void from_json(const nlohmann::json& object, MaleName& row)
{
    JsonHelper::ReadMember(object, "name", row.name);
}

template class ConfigTable<MaleName, ListedConfigs<MaleName>>;

}  // namespace config::export_::excel

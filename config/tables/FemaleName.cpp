#include "config/tables/FemaleName.h"

#include "config/tables/ConfigTableImpl.h"

namespace config::export_::excel {

const std::vector<std::string> FemaleName::CONFIG_FILES{"FemaleName"};

// Fills one row from its JSON object.
void from_json(const nlohmann::json& object, FemaleName& row)
{
    JsonHelper::ReadMember(object, "name", row.name);
}

template class ConfigTable<FemaleName, ListedConfigs<FemaleName>>;

}  // namespace config::export_::excel

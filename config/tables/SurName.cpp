#include "config/tables/SurName.h"

#include "config/tables/ConfigTableImpl.h"

namespace config::export_::excel {

const std::vector<std::string> SurName::CONFIG_FILES{"SurName"};

// Fills one row from its JSON object.
void from_json(const nlohmann::json& object, SurName& row)
{
    JsonHelper::ReadMember(object, "surName", row.surName);
}

template class ConfigTable<SurName, ListedConfigs<SurName>>;

}  // namespace config::export_::excel

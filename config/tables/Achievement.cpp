/*
 * Copies the JSON members of an achievement row into its fields and instantiates the table's
 * loading code.
 */
#include "config/tables/Achievement.h"

#include "config/tables/ConfigTableImpl.h"

namespace config::export_::excel {

const std::vector<std::string> Achievement::CONFIG_FILES{"Achievement"};

// Fills one row from its JSON object.
void from_json(const nlohmann::json& object, Achievement& row)
{
    JsonHelper::ReadMember(object, "id", row.id);
    JsonHelper::ReadMember(object, "name", row.name);
    JsonHelper::ReadMember(object, "describe", row.describe);
    JsonHelper::ReadMember(object, "hidden", row.hidden);
    JsonHelper::ReadMember(object, "yearly", row.yearly);
    JsonHelper::ReadMember(object, "condition", row.condition);
}

// Pairs with the extern template declaration in the header, which keeps including sources from
// instantiating the table themselves.
template class ConfigTable<Achievement, KeyedConfigs<Achievement>>;

}  // namespace config::export_::excel

/*
 * Ties the trigger table to its file and copies each JSON object's members into a row kept in file
 * order.
 */
#include "config/tables/TriggerTmpl.h"

#include "config/tables/ConfigTableImpl.h"

namespace config::export_::excel {

const std::vector<std::string> TriggerTmpl::CONFIG_FILES{"TriggerTmpl"};

// Fills one row from its JSON object.
void from_json(const nlohmann::json& object, TriggerTmpl& row)
{
    JsonHelper::ReadMember(object, "minState", row.minState);
    JsonHelper::ReadMember(object, "maxState", row.maxState);
    JsonHelper::ReadMember(object, "ageMin", row.ageMin);
    JsonHelper::ReadMember(object, "ageMax", row.ageMax);
    JsonHelper::ReadMember(object, "eventGroupId", row.eventGroupId);
    // Counted in ten-thousandths, so 2500 is a 25 percent chance. Rows have no key, so several
    // triggers may name the same group.
    JsonHelper::ReadMember(object, "pro", row.pro);
    JsonHelper::ReadMember(object, "proAdd", row.proAdd);
    JsonHelper::ReadMember(object, "triggerTime", row.triggerTime);
}

template class ConfigTable<TriggerTmpl, ListedConfigs<TriggerTmpl>>;

}  // namespace config::export_::excel

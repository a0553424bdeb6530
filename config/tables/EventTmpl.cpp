/*
 * Copies the JSON members of an event row into its fields and instantiates the keyed table that
 * loads and holds such rows.
 */
#include "config/tables/EventTmpl.h"

#include "config/tables/ConfigTableImpl.h"

namespace config::export_::excel {

const std::vector<std::string> EventTmpl::CONFIG_FILES{"EventTmpl"};

// Fills one row from its JSON object.
void from_json(const nlohmann::json& object, EventTmpl& row)
{
    // A std::runtime_error thrown while a member is read reaches the caller of LoadConfigs with
    // the file name and the row's place in front, for example "EventTmpl.json, row 3 (id 12): "
    // for the third row.
    JsonHelper::ReadMember(object, "id", row.id);
    JsonHelper::ReadMember(object, "eventGroupId", row.eventGroupId);
    JsonHelper::ReadMember(object, "nextEventGroupId", row.nextEventGroupId);
    JsonHelper::ReadMember(object, "eventGroupIdWeight", row.eventGroupIdWeight);
    JsonHelper::ReadMember(object, "desc", row.desc);
    JsonHelper::ReadMember(object, "rewardTalent", row.rewardTalent);
    JsonHelper::ReadMember(object, "rewardAttr", row.rewardAttr);
    JsonHelper::ReadMember(object, "changeVar", row.changeVar);
    JsonHelper::ReadMember(object, "header", row.header);
    JsonHelper::ReadMember(object, "varCdt", row.varCdt);
    JsonHelper::ReadMember(object, "attrCdt", row.attrCdt);
    JsonHelper::ReadMember(object, "talentCdt", row.talentCdt);
}

template class ConfigTable<EventTmpl, KeyedConfigs<EventTmpl>>;

}  // namespace config::export_::excel

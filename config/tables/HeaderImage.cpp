/*
 * Defines the file list and the JSON-to-row step of the avatar picture table, whose rows are then
 * found by id.
 */
#include "config/tables/HeaderImage.h"

#include "config/tables/ConfigTableImpl.h"

namespace config::export_::excel {

const std::vector<std::string> HeaderImage::CONFIG_FILES{"HeaderImage"};

// Fills one row from its JSON object.
void from_json(const nlohmann::json& object, HeaderImage& row)
{
    // KeyedConfigs::Add files the row under this value, so a later row with the same id takes the
    // earlier one's place.
    JsonHelper::ReadMember(object, "id", row.id);
    JsonHelper::ReadMember(object, "sex", row.sex);
    JsonHelper::ReadMember(object, "minFaceScore", row.minFaceScore);
    JsonHelper::ReadMember(object, "maxFaceScore", row.maxFaceScore);
    JsonHelper::ReadMember(object, "resId", row.resId);
    JsonHelper::ReadMember(object, "partId", row.partId);
    JsonHelper::ReadMember(object, "weight", row.weight);
}

template class ConfigTable<HeaderImage, KeyedConfigs<HeaderImage>>;

}  // namespace config::export_::excel

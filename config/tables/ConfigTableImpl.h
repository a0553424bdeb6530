#pragma once

// The loading members of ConfigTable, included by the table sources only (they instantiate
// their table explicitly), so that the table headers stay free of the JSON reader.

#include <stdexcept>

#include "config/JsonHelper.h"
#include "config/tables/ConfigTable.h"
#include "engine/services/FileSystem.h"

namespace config::export_::excel {

// Fills the rows from the member "data"; a file without a "data" array has no rows.
template <typename Row>
void from_json(const nlohmann::json& object, TableFileData<Row>& fileData)
{
    const auto found = object.find("data");
    if (found == object.end() || !found->is_array()) {
        return;
    }
    std::vector<Row> rows;
    rows.reserve(found->size());
    for (const nlohmann::json& item : *found) {
        if (!item.is_object()) {
            throw std::runtime_error("invalid JSON: a row of \"data\" is not an object");
        }
        Row row{};
        from_json(item, row);
        rows.push_back(std::move(row));
    }
    fileData.data = std::move(rows);
}

template <typename Row, typename Configs>
void ConfigTable<Row, Configs>::LoadConfigs(const std::string& rootPath)
{
    configs.Clear();
    for (const std::string& name : Row::CONFIG_FILES) {
        const std::string path = engine::FileSystem::Combine(rootPath, name + ".json");
        std::optional<std::string> text = engine::FileSystem::ReadAllText(path);
        if (!text) {
            throw std::runtime_error("Could not find file \"" + path + "\"");
        }
        AddConfigsByJson(text);
    }
}

template <typename Row, typename Configs>
void ConfigTable<Row, Configs>::LoadConfigs(const JsonFileProvider& jfr)
{
    configs.Clear();
    for (const std::string& name : Row::CONFIG_FILES) {
        AddConfigsByJson(jfr.GetJsonFile(name));
    }
}

template <typename Row, typename Configs>
void ConfigTable<Row, Configs>::AddConfigsByJson(const std::optional<std::string>& json)
{
    if (!json || json->empty()) {
        return;
    }
    TableFileData<Row> fileData = JsonHelper::Parse<TableFileData<Row>>(*json);
    if (!fileData.data) {
        return;
    }
    for (Row& row : *fileData.data) {
        configs.Add(std::make_shared<const Row>(std::move(row)));
    }
}

}  // namespace config::export_::excel

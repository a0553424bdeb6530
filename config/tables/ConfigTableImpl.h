#pragma once

// The loading members of ConfigTable, included by the table sources only (they instantiate
// their table explicitly), so that the table headers stay free of the JSON reader.

#include <optional>
#include <stdexcept>
#include <string>

#include "config/JsonHelper.h"
#include "config/tables/ConfigTable.h"
#include "core/CodingHelper.h"
#include "engine/services/FileSystem.h"

namespace config::export_::excel {

// "row N: " (counted from 1 in the file's "data" array), with the row's id when it has an
// integer one: where a designer finds the row a load error is about.
inline std::string RowPlace(size_t index, const nlohmann::json& item)
{
    std::string place = "row " + std::to_string(index + 1);
    if (item.is_object()) {
        const auto id = item.find("id");
        if (id != item.end() && id->is_number_integer()) {
            place += " (id " + id->dump() + ")";
        }
    }
    return place + ": ";
}

// Adds the rows of one file text, a load error then naming the file.
template <typename Table>
void AddConfigsOfFile(const std::string& fileName, const std::optional<std::string>& json)
{
    try {
        Table::AddConfigsByJson(json);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(fileName + ", " + error.what());
    }
}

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
            throw std::runtime_error(RowPlace(rows.size(), item) +
                                     "invalid JSON: a row of \"data\" is not an object");
        }
        Row row{};
        try {
            from_json(item, row);
        } catch (const std::runtime_error& error) {
            throw std::runtime_error(RowPlace(rows.size(), item) + error.what());
        }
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
        std::string failure;
        const std::optional<std::string> bytes = engine::FileSystem::ReadAllText(path, failure);
        if (!bytes && failure == "no such file") {
            throw std::runtime_error("Could not find file \"" + path + "\"");
        }
        if (!bytes) {
            throw std::runtime_error("Could not read file \"" + path + "\": " + failure);
        }
        std::optional<std::string> text = kiln::CoreModule::CodingHelper::DecodeUTF8(bytes);
        AddConfigsOfFile<ConfigTable>(name + ".json", text);
    }
}

template <typename Row, typename Configs>
void ConfigTable<Row, Configs>::LoadConfigs(const JsonFileProvider& jfr)
{
    configs.Clear();
    for (const std::string& name : Row::CONFIG_FILES) {
        AddConfigsOfFile<ConfigTable>(name + ".json", jfr.GetJsonFile(name));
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

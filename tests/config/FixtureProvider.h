#pragma once

#include <map>
#include <optional>
#include <string>

#include "config/tables/JsonFileProvider.h"

// A table file provider over texts held in memory, for the table tests.
class FixtureProvider : public config::export_::excel::JsonFileProvider {
public:
    std::map<std::string, std::string> files;

    std::optional<std::string> GetJsonFile(const std::string& jsonFileName) const override
    {
        const auto found = files.find(jsonFileName);
        return found == files.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};

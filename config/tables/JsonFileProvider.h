#pragma once

#include <optional>
#include <string>

namespace config::export_::excel {

// A source of data table files. The configuration providers implement it; the tables load
// their rows through it.
class JsonFileProvider {
public:
    virtual ~JsonFileProvider() = default;

    // The JSON text of the table file `jsonFileName` (base name, no extension), or absent.
    virtual std::optional<std::string> GetJsonFile(const std::string& jsonFileName) const = 0;
};

}  // namespace config::export_::excel

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/ConfigTable.h"
#include "config/tables/ListedConfigs.h"

namespace config::export_::excel {

// One surname of the random names.
// A listed table: rows in file order. Loaded from "SurName.json".
class SurName : public ConfigTable<SurName, ListedConfigs<SurName>> {
public:
    // The file base names of the table.
    static const std::vector<std::string> CONFIG_FILES;

    // ---- Row fields (a member the file does not name keeps its zero value).
    std::optional<std::string> surName;  // the surname
};

// The shape of "SurName.json".
using SurNameFileData = TableFileData<SurName>;

extern template class ConfigTable<SurName, ListedConfigs<SurName>>;

}  // namespace config::export_::excel

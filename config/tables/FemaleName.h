#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/ConfigTable.h"
#include "config/tables/ListedConfigs.h"

namespace config::export_::excel {

// One female given name of the random names.
// A listed table: rows in file order. Loaded from "FemaleName.json".
class FemaleName : public ConfigTable<FemaleName, ListedConfigs<FemaleName>> {
public:
    // The file base names of the table.
    static const std::vector<std::string> CONFIG_FILES;

    // ---- Row fields (a member the file does not name keeps its zero value).
    std::optional<std::string> name;  // the given name
};

// The shape of "FemaleName.json".
using FemaleNameFileData = TableFileData<FemaleName>;

extern template class ConfigTable<FemaleName, ListedConfigs<FemaleName>>;

}  // namespace config::export_::excel

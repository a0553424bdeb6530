#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/ConfigTable.h"
#include "config/tables/ListedConfigs.h"

namespace config::export_::excel {

// One male given name of the random names.
// A listed table: rows in file order. Loaded from "MaleName.json".
class MaleName : public ConfigTable<MaleName, ListedConfigs<MaleName>> {
public:
    // The file base names of the table.
    static const std::vector<std::string> CONFIG_FILES;

    // ---- Row fields (a member the file does not name keeps its zero value).
    std::optional<std::string> name;  // the given name
};

// The shape of "MaleName.json".
using MaleNameFileData = TableFileData<MaleName>;

extern template class ConfigTable<MaleName, ListedConfigs<MaleName>>;

}  // namespace config::export_::excel

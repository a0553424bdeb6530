#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/ConfigTable.h"
#include "config/tables/ListedConfigs.h"

namespace config::export_::excel {

// A script variable every role starts with.
// A listed table: rows in file order. Loaded from "VarTmpl.json".
class VarTmpl : public ConfigTable<VarTmpl, ListedConfigs<VarTmpl>> {
public:
    // The file base names of the table.
    static const std::vector<std::string> CONFIG_FILES;

    // ---- Row fields (a member the file does not name keeps its zero value).
    std::optional<std::string> name;       // variable name
    int32_t varType = 0;                   // 0 automatic, 1 integer, 2 text, 3 list
    std::optional<std::string> initValue;  // initial value as text
};

// The shape of "VarTmpl.json".
using VarTmplFileData = TableFileData<VarTmpl>;

extern template class ConfigTable<VarTmpl, ListedConfigs<VarTmpl>>;

}  // namespace config::export_::excel

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/JsonFileProvider.h"
#include "config/tables/TableFileData.h"

namespace config::export_::excel {

// What every data table has, given once for all ten: the static collection `configs` of the
// loaded rows (KeyedConfigs or ListedConfigs), loading from a folder or a provider, adding the
// rows of one JSON text, and the lookups. A table class derives from
// ConfigTable<itself, its collection> and lists its file base names in `CONFIG_FILES`.
//
// Rows are shared pointers to constant rows: a user that keeps one across a reload keeps
// the old row alive and sees it unchanged.
template <typename Row, typename Configs>
class ConfigTable {
public:
    using RowPtr = std::shared_ptr<const Row>;
    using Match = std::function<bool(const Row&)>;

    // The loaded rows; empty until the first load, emptied and refilled by each LoadConfigs.
    static inline Configs configs;

    // Empties the table, then adds the file name + ".json" of each CONFIG_FILES name found in
    // the folder `rootPath`. A missing file throws std::runtime_error.
    static void LoadConfigs(const std::string& rootPath);
    // Empties the table, then adds the JSON text the provider gives for each CONFIG_FILES name.
    static void LoadConfigs(const JsonFileProvider& jfr);
    // Adds the rows of one file text without emptying the table first; an absent or empty text
    // adds nothing. Text that is not JSON of the file's shape throws std::runtime_error.
    static void AddConfigsByJson(const std::optional<std::string>& json);

    // True when the table holds no row.
    static bool IsConfigsEmpty() { return configs.empty(); }

    // Keyed tables: the row whose id is the key. Listed tables: the first row for which the
    // condition holds. A null pointer when there is none.
    static const RowPtr& Find(typename Configs::FindArg arg) { return configs.Find(arg); }

    // Appends to `ret` every row for which `match` holds, in table order; `ret` is not emptied
    // first. An empty `match` appends nothing.
    static void FindAll(const Match& match, std::vector<RowPtr>& ret)
    {
        if (!match) {
            return;
        }
        for (const RowPtr& row : configs) {
            if (match(*row)) {
                ret.push_back(row);
            }
        }
    }
};

}  // namespace config::export_::excel

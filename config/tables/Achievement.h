#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/ConfigTable.h"
#include "config/tables/KeyedConfigs.h"

namespace config::export_::excel {

// An achievement the player unlocks once, for good, when a life meets its condition. The
// condition is a text of the variable condition language, tested over the facts of the life and
// of the lives before it (see LifeFacts). A keyed table: rows by `id`, walked in the order the
// ids were first stored. Loaded from "Achievement.json"; a configuration without the file has no
// achievements.
class Achievement : public ConfigTable<Achievement, KeyedConfigs<Achievement>> {
public:
    // The file base names of the table.
    static const std::vector<std::string> CONFIG_FILES;

    // ---- Row fields (a member the file does not name keeps its zero value).
    int32_t id = 0;                        // achievement id; the key
    std::optional<std::string> name;       // shown on the achievements screen
    std::optional<std::string> describe;   // what the player did, shown under the name
    int32_t hidden = 0;                    // 1: shown as "？？？" until unlocked
    int32_t yearly = 0;                    // 1: also tested after every year, not only at the end
    std::optional<std::string> condition;  // the condition text
};

// The shape of "Achievement.json".
using AchievementFileData = TableFileData<Achievement>;

extern template class ConfigTable<Achievement, KeyedConfigs<Achievement>>;

}  // namespace config::export_::excel

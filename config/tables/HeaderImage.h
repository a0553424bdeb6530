#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/ConfigTable.h"
#include "config/tables/KeyedConfigs.h"

namespace config::export_::excel {

// One candidate picture for one of the seven avatar parts.
// A keyed table: rows by `id`, walked in the order the ids were first stored. Loaded from "HeaderImage.json".
class HeaderImage : public ConfigTable<HeaderImage, KeyedConfigs<HeaderImage>> {
public:
    // The file base names of the table.
    static const std::vector<std::string> CONFIG_FILES;

    // ---- Row fields (a member the file does not name keeps its zero value).
    int32_t id = 0;            // the key
    int32_t sex = 0;           // 0 for either sex, else the sex it is for (1 male, 2 female)
    int32_t minFaceScore = 0;  // lowest appearance score, inclusive
    int32_t maxFaceScore = 0;  // highest appearance score, inclusive
    int32_t resId = 0;         // picture number, loaded from the packaged picture "head/{0}"
    int32_t partId = 0;        // avatar part it belongs to
    int32_t weight = 0;        // draw weight among the candidates
};

// The shape of "HeaderImage.json".
using HeaderImageFileData = TableFileData<HeaderImage>;

extern template class ConfigTable<HeaderImage, KeyedConfigs<HeaderImage>>;

}  // namespace config::export_::excel

#pragma once

#include <optional>
#include <vector>

namespace config::export_::excel {

// The shape of a data table file: one object whose member "data" holds the rows. Each table
// names its own form (`EventTmplFileData` is TableFileData<EventTmpl>).
template <typename Row>
struct TableFileData {
    std::optional<std::vector<Row>> data;
};

}  // namespace config::export_::excel

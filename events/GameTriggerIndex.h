#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "config/tables/TriggerTmpl.h"

// The trigger rows that can take part in a roll, by moment and age, each list in table order.
// Per moment the age axis is cut at every row's ageMin and ageMax + 1 into spans inside which
// the same rows take part; a span's rows are collected the first time an age in it is rolled
// and kept until the next build. Rows of group 0, of moments outside 0 to 5 and with an empty
// age range never take part and are left out. A roll thus costs a binary search plus the rows
// that take part, however many rows do not; each span keeps what a roll reads of its rows
// beside them, so the roll does not visit a row that does not fire.
class GameTriggerIndex {
public:
    using TriggerTmpl = config::export_::excel::TriggerTmpl;
    using TriggerPtr = std::shared_ptr<const TriggerTmpl>;

    static constexpr int kMomentCount = 6;

    // A row as a roll reads it.
    struct Roll {
        TriggerPtr row;
        // The row's chance in ten-thousandths.
        int32_t pro;
        // The row lists probability bonus pairs (without them the bonus is 0).
        bool hasBonus;
    };

    // Indexes the loaded trigger table.
    void Build();
    // The rows of moment `trigTimeType` whose age range holds `age`, in table order.
    const std::vector<Roll>& RowsAt(int trigTimeType, int age);
    // The position of a row in the trigger table when the index was built, or -1.
    int RowIndex(const TriggerTmpl* row) const;

private:
    struct Moment {
        // Rows of this moment, in table order.
        std::vector<TriggerPtr> rows;
        // Span k covers the ages bounds[k] to bounds[k + 1] - 1.
        std::vector<int64_t> bounds;
        // Rows of each span, collected on first use.
        std::vector<std::optional<std::vector<Roll>>> spans;
    };

    std::array<Moment, kMomentCount> moments;
    std::unordered_map<const TriggerTmpl*, int> rowIndex;
};

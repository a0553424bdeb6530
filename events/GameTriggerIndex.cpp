/*
 * Sorts the usable trigger rows by moment and answers, for one age, which of them take part. Build
 * fills the moments and the row positions; RowsAt then finds the age's span by binary search and
 * collects its rows on first use. RowsAt therefore changes the index, and the list it returns
 * lasts only until the next Build.
 */
#include "events/GameTriggerIndex.h"

#include <algorithm>

namespace {

const std::vector<GameTriggerIndex::Roll>& NoRows()
{
    static const std::vector<GameTriggerIndex::Roll> none;
    return none;
}

}  // namespace

void GameTriggerIndex::Build()
{
    for (Moment& moment : moments) {
        moment = Moment();
    }
    rowIndex.clear();
    int index = 0;
    for (const TriggerPtr& row : TriggerTmpl::configs) {
        // The counter also runs over the rows skipped below, so the number stays the position in
        // the whole table.
        rowIndex.emplace(row.get(), index++);
        if (row->eventGroupId == 0 || row->triggerTime < 0 || row->triggerTime >= kMomentCount ||
            row->ageMin > row->ageMax) {
            continue;
        }
        Moment& moment = moments[row->triggerTime];
        moment.rows.push_back(row);
        moment.bounds.push_back(row->ageMin);
        // The end is exclusive and summed in 64 bits, so the largest 32-bit ageMax does not
        // overflow. Ages 3 to 5 add the bounds 3 and 6.
        moment.bounds.push_back(static_cast<int64_t>(row->ageMax) + 1);
    }
    for (Moment& moment : moments) {
        std::sort(moment.bounds.begin(), moment.bounds.end());
        moment.bounds.erase(std::unique(moment.bounds.begin(), moment.bounds.end()), moment.bounds.end());
        moment.spans.resize(moment.bounds.empty() ? 0 : moment.bounds.size() - 1);
    }
}

const std::vector<GameTriggerIndex::Roll>& GameTriggerIndex::RowsAt(int trigTimeType, int age)
{
    if (trigTimeType < 0 || trigTimeType >= kMomentCount) {
        return NoRows();
    }
    Moment& moment = moments[trigTimeType];
    const auto after =
        std::upper_bound(moment.bounds.begin(), moment.bounds.end(), static_cast<int64_t>(age));
    if (after == moment.bounds.begin() || after == moment.bounds.end()) {
        return NoRows();
    }
    // With bounds 3, 6 and 10 and age 6, the search stops at 10 (position 2), which gives span 1.
    std::optional<std::vector<Roll>>& rows =
        moment.spans[static_cast<size_t>(after - moment.bounds.begin()) - 1];
    if (!rows) {
        rows.emplace();
        for (const TriggerPtr& row : moment.rows) {
            // Testing the one age asked for settles the whole span, because no row starts or ends
            // inside it.
            if (row->ageMin <= age && age <= row->ageMax) {
                rows->push_back(Roll{row, row->pro, row->proAdd.has_value() && !row->proAdd->empty()});
            }
        }
    }
    return *rows;
}

int GameTriggerIndex::RowIndex(const TriggerTmpl* row) const
{
    const auto found = rowIndex.find(row);
    return found == rowIndex.end() ? -1 : found->second;
}

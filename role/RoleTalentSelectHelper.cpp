/*
 * Fills a talent offer by repeated random tries over a row list shared by all calls, so later
 * calls read no table. A try fails on a repeated row or a missed chance roll.
 */
#include "role/RoleTalentSelectHelper.h"

#include <algorithm>

#include "config/tables/RoleTalent.h"
#include "engine/services/Random.h"
#include "role/TableRows.h"

std::vector<RoleTalentSelectHelper::TalentRow> RoleTalentSelectHelper::allTalentList;
bool RoleTalentSelectHelper::allTalentListBuilt = false;

void RoleTalentSelectHelper::SelectTalentData(int num, std::vector<TalentRow>& talentData)
{
    if (!allTalentListBuilt) {
        allTalentList = TableRows::AllTalents();
        allTalentListBuilt = true;
    }
    talentData.clear();
    engine::Random random;
    const int count = static_cast<int>(allTalentList.size());
    // The cap ends the loop when too few rows can be accepted: 3 rows with num 10 use all 1001
    // tries.
    for (int attempt = 0; attempt < 1001 && static_cast<int>(talentData.size()) < num && count > 0;
         ++attempt) {
        const TalentRow& row = allTalentList[static_cast<size_t>(random.Next(0, count))];
        if (std::find(talentData.begin(), talentData.end(), row) != talentData.end()) {
            continue;
        }
        // The roll is 0 to 99, so a randomPro of 30 accepts on 0 to 29.
        if (random.Next(0, 100) < row->randomPro) {
            talentData.push_back(row);
        }
    }
    while (static_cast<int>(talentData.size()) < num) {
        talentData.push_back(nullptr);
    }
}

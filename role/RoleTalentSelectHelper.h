#pragma once

#include <cstdint>
#include <vector>

#include "role/RoleAttributes.h"

// The offer of talents on the role creation screen: a random pick of distinct talent rows, each
// accepted with its own chance in percent, padded with empty slots.
class RoleTalentSelectHelper {
public:
    using TalentRow = RoleAttributes::TalentRow;

    // Fills `talentData` with exactly `num` entries: distinct talent rows, then null entries.
    static void SelectTalentData(int num, std::vector<TalentRow>& talentData);

    // All talent rows in table order, taken at the first offer and kept for the whole run.
    static std::vector<TalentRow> allTalentList;
    static bool allTalentListBuilt;
};

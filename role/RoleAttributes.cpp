/*
 * Keeps a role's points in three tallies, for allocation, talents and rewards, whose wrapping sum
 * is the attribute's value. Init sets the pool of points left, so it comes before any allocation.
 * Adding and reducing then move points between the pool and the allocated tally.
 */
#include "role/RoleAttributes.h"

#include <algorithm>

#include "config/tables/RoleTalent.h"
#include "role/AttrEntryShowType.h"
#include "role/TableRows.h"
#include "script/WrappingInt.h"

void RoleAttributes::Init(const std::vector<TalentRow>& ts)
{
    Clear();
    lastPointCount = kDefaultLastPointCount;
    for (const TalentRow& talent : ts) {
        if (!talent) {
            continue;
        }
        talents.push_back(talent);
        const auto& types = TableRows::List(talent->attrType);
        const auto& values = TableRows::List(talent->attrValue);
        // Read pairwise; a kind without a value at its position gets nothing.
        const size_t count = std::min(types.size(), values.size());
        for (size_t i = 0; i < count; ++i) {
            talentAttPoint.Add(types[i], values[i]);
        }
    }
    // A talent can also change the pool itself. The entry is read after all talents are summed, so
    // talents of +2 and -1 leave the default plus 1.
    const int32_t* talentPoints =
        talentAttPoint.Find(static_cast<int32_t>(AttrEntryShowType::role_last_point));
    if (talentPoints != nullptr) {
        lastPointCount = WrappingInt::Add(kDefaultLastPointCount, *talentPoints);
    }
}

void RoleAttributes::Clear()
{
    lastPointCount = 0;
    initAttPoint.Clear();
    talentAttPoint.Clear();
    rewardAttPoint.Clear();
    talents.clear();
}

int32_t RoleAttributes::GetAttrValue(int32_t kind) const
{
    return WrappingInt::Add(WrappingInt::Add(initAttPoint.Get(kind), talentAttPoint.Get(kind)),
                            rewardAttPoint.Get(kind));
}

bool RoleAttributes::AddInitAttrPoint(int32_t kind, int32_t v)
{
    // The subtraction is done in 64 bits so that it cannot overflow. With 3 points left, 3 are
    // granted and 4 refused.
    if (!IsAttributeKind(kind) || static_cast<int64_t>(lastPointCount) - v < 0) {
        return false;
    }
    lastPointCount -= v;
    initAttPoint.Add(kind, v);
    return true;
}

bool RoleAttributes::ReduceInitAttrPoint(int32_t kind, int32_t v)
{
    if (!IsAttributeKind(kind)) {
        return false;
    }
    const int32_t* allocated = initAttPoint.Find(kind);
    // Only allocated points can be taken back, not those from talents or rewards: with 2
    // allocated, reducing by 3 changes nothing.
    if (allocated == nullptr || *allocated < v) {
        return false;
    }
    initAttPoint.Add(kind, -v);
    lastPointCount = WrappingInt::Add(lastPointCount, v);
    return true;
}

bool RoleAttributes::ExistedTalent(int32_t talentId) const
{
    // Each entry is read without a null test, which relies on Init and AddTalent storing no empty
    // row.
    return std::any_of(talents.begin(), talents.end(),
                       [talentId](const TalentRow& talent) { return talent->id == talentId; });
}

// Only the list grows here; the talent's points and the pool stay as they are. An unknown id is
// ignored, and an id already held is added again.
void RoleAttributes::AddTalent(int32_t talentId)
{
    if (TalentRow talent = TableRows::FindTalent(talentId)) {
        talents.push_back(std::move(talent));
    }
}

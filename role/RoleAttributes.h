#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "role/AttrPointMap.h"

namespace config::export_::excel {
class RoleTalent;
}

// The role's attribute points split by where they came from (allocated by the player, granted
// by the creation talents, set or added by events), its talents, and the allocation points not
// yet spent. The value of an attribute kind is the sum of its three entries. Kinds are the
// numbers of AttrEntryShowType as the data writes them.
class RoleAttributes {
public:
    using RoleTalent = config::export_::excel::RoleTalent;
    // A talent row; held shared, so a row stays valid after the talent table is reloaded.
    using TalentRow = std::shared_ptr<const RoleTalent>;

    // Allocation points every role starts with.
    static constexpr int32_t kDefaultLastPointCount = 10;

    // Starts the points of a new role from its creation talents `ts` (null entries skipped):
    // 10 allocation points adjusted by the talents' kind 999 points, talent points laid down.
    void Init(const std::vector<TalentRow>& ts);
    // Forgets all points and talents; no allocation points left.
    void Clear();

    // The entry of one source for `kind`, or 0.
    int32_t GetInitAttrValue(int32_t kind) const { return initAttPoint.Get(kind); }
    int32_t GetTalentAttrValue(int32_t kind) const { return talentAttPoint.Get(kind); }
    int32_t GetRewardAttPoint(int32_t kind) const { return rewardAttPoint.Get(kind); }
    // The reward entry of `kind` becomes `value`, or grows by `value`.
    void SetRewardAttPoint(int32_t kind, int32_t value) { rewardAttPoint.Set(kind, value); }
    void AddRewardAttPoint(int32_t kind, int32_t value) { rewardAttPoint.Add(kind, value); }
    // Allocated + talent + reward points of `kind`.
    int32_t GetAttrValue(int32_t kind) const;

    // Moves `v` allocation points onto an attribute kind (1 to 9); false when the kind is outside
    // the range or too few points are left.
    bool AddInitAttrPoint(int32_t kind, int32_t v);
    // Takes `v` allocated points back from a kind (1 to 9); false when fewer were allocated.
    bool ReduceInitAttrPoint(int32_t kind, int32_t v);

    // Whether the role has a talent of this id.
    bool ExistedTalent(int32_t talentId) const;
    // Appends the talent row of this id, if the talent table has one (even if the role has it
    // already). Its points are not laid down.
    void AddTalent(int32_t talentId);

    // Points by source.
    AttrPointMap initAttPoint;
    AttrPointMap talentAttPoint;
    AttrPointMap rewardAttPoint;
    // Creation talents in the order given, then talents gained from events in the order gained.
    std::vector<TalentRow> talents;
    // Allocation points left.
    int32_t lastPointCount = 0;

    // Whether `kind` is an attribute kind (1 to 9), the kinds points are kept for.
    static bool IsAttributeKind(int32_t kind) { return kind >= 1 && kind <= 9; }
};

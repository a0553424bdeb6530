#pragma once

#include <cstdint>

// Addresses every role value that the screens show and that event data reads or changes: the
// attribute kinds 1 to 9 (kept as attribute points by source), the role values 100 to 110, the
// sex, the name and the free allocation points. The numbers are stored in data tables and
// screen layouts and never change. Kind 5 has no name but lies inside the attribute range and is
// treated like the other attribute kinds; data may also carry numbers that have no member.
enum class AttrEntryShowType : int32_t {
    none = 0,
    attr_yanzhi = 1,
    attr_zhili = 2,
    attr_tizhi = 3,
    attr_qiyun = 4,
    attr_wuli = 6,
    attr_exp_addition = 7,
    attr_breach_addition = 8,
    attr_wuli_addition = 9,
    attr_max = 10,
    role_merits = 100,
    role_exp = 101,
    role_age = 102,
    role_realm = 103,
    role_root = 104,
    role_life = 105,
    role_break_prob = 106,
    role_exp_age_add = 107,
    role_exp_info = 108,
    role_loop = 109,
    role_loop_merits = 110,
    role_sex = 201,
    role_name = 202,
    role_last_point = 999,
};

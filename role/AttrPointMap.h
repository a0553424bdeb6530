#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Attribute points of one source by attribute kind. A role carries only a handful of kinds, so
// the entries sit in one small flat list searched in order; a missing kind counts as 0.
class AttrPointMap {
public:
    // The entry of `kind`, or null when it has none.
    const int32_t* Find(int32_t kind) const;
    // The entry of `kind`, or 0.
    int32_t Get(int32_t kind) const;
    // The entry of `kind` becomes `value`.
    void Set(int32_t kind, int32_t value);
    // The entry of `kind` becomes its old value (0 when missing) plus `value`.
    void Add(int32_t kind, int32_t value);
    void Clear() { entries.clear(); }
    bool Empty() const { return entries.empty(); }

private:
    int32_t& Entry(int32_t kind);

    std::vector<std::pair<int32_t, int32_t>> entries;
};

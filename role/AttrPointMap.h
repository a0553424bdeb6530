#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Attribute points of one source by attribute kind; a missing kind counts as 0. The kinds the
// rules read all the time (0 to 15, the attribute range among them) sit in a fixed array with a
// mark for the kinds that have an entry; other kinds (999, 109, ...) in a small list.
class AttrPointMap {
public:
    // The entry of `kind`, or null when it has none.
    const int32_t* Find(int32_t kind) const;
    // The entry of `kind`, or 0.
    int32_t Get(int32_t kind) const
    {
        if (IsDirect(kind)) {
            return direct[static_cast<std::size_t>(kind)];
        }
        const int32_t* value = Find(kind);
        return value == nullptr ? 0 : *value;
    }
    // The entry of `kind` becomes `value`.
    void Set(int32_t kind, int32_t value);
    // The entry of `kind` becomes its old value (0 when missing) plus `value`.
    void Add(int32_t kind, int32_t value);
    void Clear();

private:
    static constexpr int32_t kDirectKinds = 16;
    static bool IsDirect(int32_t kind) { return kind >= 0 && kind < kDirectKinds; }
    int32_t& Entry(int32_t kind);

    // Kinds 0 to 15: the points (0 without an entry) and which kinds have an entry.
    std::array<int32_t, kDirectKinds> direct{};
    uint32_t presentMask = 0;
    // Every other kind.
    std::vector<std::pair<int32_t, int32_t>> others;
};

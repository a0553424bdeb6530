#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <vector>

// A map from integers to values for keys that are mostly small and dense (table row numbers,
// event ids, ages): keys 0 to kDenseKeys - 1 sit in a vector indexed by the key, any other key in
// an ordered map beside it. Walked in ascending key order, like a std::map.
template <typename Value>
class DenseIntMap {
public:
    using key_type = int;
    // Keys below this are held in the vector.
    static constexpr int kDenseKeys = 1 << 17;

    // The value of `key`, made (value-initialised) when there is none.
    Value& operator[](int key)
    {
        if (key < 0 || key >= kDenseKeys) {
            const auto [it, added] = sparse.try_emplace(key);
            count += added ? 1 : 0;
            return it->second;
        }
        const auto index = static_cast<size_t>(key);
        if (index >= dense.size()) {
            dense.resize(index + 1);
        }
        if (!dense[index]) {
            dense[index].emplace();
            ++count;
        }
        return *dense[index];
    }
    // The value of `key`, or null.
    const Value* Find(int key) const
    {
        if (key < 0 || key >= kDenseKeys) {
            const auto found = sparse.find(key);
            return found == sparse.end() ? nullptr : &found->second;
        }
        const auto index = static_cast<size_t>(key);
        return index < dense.size() && dense[index] ? &*dense[index] : nullptr;
    }
    // Whether `key` has a value.
    bool contains(int key) const { return Find(key) != nullptr; }
    // The number of keys with a value.
    size_t size() const { return count; }
    // Calls `visit(key, value)` for every key with a value, in ascending key order.
    template <typename Visit>
    void ForEach(Visit&& visit) const
    {
        auto it = sparse.begin();
        for (; it != sparse.end() && it->first < 0; ++it) {
            visit(it->first, it->second);
        }
        for (size_t i = 0; i < dense.size(); ++i) {
            if (dense[i]) {
                visit(static_cast<int>(i), *dense[i]);
            }
        }
        for (; it != sparse.end(); ++it) {
            visit(it->first, it->second);
        }
    }

private:
    std::vector<std::optional<Value>> dense;
    std::map<int, Value> sparse;
    size_t count = 0;
};

#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace config::export_::excel {

template <typename Row, typename Configs>
class ConfigTable;

// The loaded rows of a keyed table: a map from the row's `id` to the row that walks in the
// order in which the ids were first stored. A row stored under an id already present takes
// the earlier row's place. The rows sit in one ordered list with an index by id beside it, so
// a lookup is one hash probe. Read-only to everyone but its table.
template <typename Row>
class KeyedConfigs {
public:
    using RowPtr = std::shared_ptr<const Row>;
    using const_iterator = typename std::vector<RowPtr>::const_iterator;
    // What Find looks a row up by.
    using FindArg = int32_t;

    KeyedConfigs() = default;
    KeyedConfigs(const KeyedConfigs&) = delete;
    KeyedConfigs& operator=(const KeyedConfigs&) = delete;

    // ---- Walking the rows in table order.
    const_iterator begin() const { return rows.begin(); }
    const_iterator end() const { return rows.end(); }
    size_t size() const { return rows.size(); }
    bool empty() const { return rows.empty(); }

    // The row stored under `key`, or a null pointer.
    const RowPtr& Find(int32_t key) const
    {
        const auto found = index.find(key);
        return found == index.end() ? NoRow() : rows[found->second];
    }

    // Whether a row is stored under `key`.
    bool ContainsKey(int32_t key) const { return index.find(key) != index.end(); }

private:
    template <typename, typename>
    friend class ConfigTable;

    // Stores `row` under its id, replacing (in place) a row with the same id.
    void Add(RowPtr row)
    {
        const auto [found, inserted] = index.try_emplace(row->id, rows.size());
        if (inserted) {
            rows.push_back(std::move(row));
        } else {
            rows[found->second] = std::move(row);
        }
    }

    void Clear()
    {
        rows.clear();
        index.clear();
    }

    static const RowPtr& NoRow()
    {
        static const RowPtr none;
        return none;
    }

    std::vector<RowPtr> rows;
    std::unordered_map<int32_t, size_t> index;
};

}  // namespace config::export_::excel

#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace config::export_::excel {

template <typename Row, typename Configs>
class ConfigTable;

// The loaded rows of a listed table, in file order. Read-only to everyone but its table.
template <typename Row>
class ListedConfigs {
public:
    using RowPtr = std::shared_ptr<const Row>;
    using const_iterator = typename std::vector<RowPtr>::const_iterator;
    // What Find looks a row up by.
    using FindArg = const std::function<bool(const Row&)>&;

    ListedConfigs() = default;
    ListedConfigs(const ListedConfigs&) = delete;
    ListedConfigs& operator=(const ListedConfigs&) = delete;

    // ---- Walking the rows in table order.
    const_iterator begin() const { return rows.begin(); }
    const_iterator end() const { return rows.end(); }
    size_t size() const { return rows.size(); }
    bool empty() const { return rows.empty(); }
    // The row at `index` (0 <= index < size()).
    const RowPtr& operator[](size_t index) const { return rows[index]; }

    // The first row for which `match` holds, or a null pointer (also when `match` is empty).
    const RowPtr& Find(const std::function<bool(const Row&)>& match) const
    {
        if (match) {
            for (const RowPtr& row : rows) {
                if (match(*row)) {
                    return row;
                }
            }
        }
        return NoRow();
    }

private:
    template <typename, typename>
    friend class ConfigTable;

    void Add(RowPtr row) { rows.push_back(std::move(row)); }
    void Clear() { rows.clear(); }

    static const RowPtr& NoRow()
    {
        static const RowPtr none;
        return none;
    }

    std::vector<RowPtr> rows;
};

}  // namespace config::export_::excel

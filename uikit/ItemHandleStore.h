#pragma once

#include <vector>

#include "uikit/ItemStore.h"

namespace UIKit {

// The store of a list view by default: each item's handle kept as given, in a vector.
class ItemHandleStore : public ItemStore {
public:
    int Count() const override { return static_cast<int>(items.size()); }
    ItemData At(int index) const override { return items[static_cast<size_t>(index)]; }
    void Insert(int index, const ItemData& item) override;
    void Replace(int index, const ItemData& item) override;
    void Erase(int index) override;
    void Clear() override;
    int IndexOf(const ItemData& item, bool first) const override;

private:
    std::vector<ItemData> items;
};

}  // namespace UIKit

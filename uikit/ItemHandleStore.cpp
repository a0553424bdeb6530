/*
 * Keeps the handles in one vector in list order; no position is checked here, so callers pass
 * valid ones.
 */
#include "uikit/ItemHandleStore.h"

#include <algorithm>

namespace UIKit {

void ItemHandleStore::Insert(int index, const ItemData& item)
{
    items.insert(items.begin() + index, item);
}

void ItemHandleStore::Replace(int index, const ItemData& item)
{
    items[static_cast<size_t>(index)] = item;
}

void ItemHandleStore::Erase(int index)
{
    items.erase(items.begin() + index);
}

void ItemHandleStore::Clear()
{
    items.clear();
}

int ItemHandleStore::IndexOf(const ItemData& item, bool first) const
{
    if (first) {
        const auto found = std::find(items.begin(), items.end(), item);
        return found == items.end() ? -1 : static_cast<int>(found - items.begin());
    }
    const auto found = std::find(items.rbegin(), items.rend(), item);
    // Counted from the back: in four handles a match at index 2 gives rend() - found = 3, hence
    // the minus one.
    return found == items.rend() ? -1 : static_cast<int>(items.rend() - found) - 1;
}

}  // namespace UIKit

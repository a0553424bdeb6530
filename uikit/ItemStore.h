#pragma once

#include "uikit/ItemData.h"

namespace UIKit {

// Where a list view keeps the data of its items, in list order. The view reads and changes
// its items only through this; ItemHandleStore (a handle per item) serves any list, and a list
// whose items are many and alike may keep them its own way and make a handle when one is asked
// for. Equal handles (by identity) must stay equal for as long as someone holds one: a store
// that makes handles gives out the same object again while any handle to it is alive.
class ItemStore {
public:
    virtual ~ItemStore() = default;

    // How many items there are.
    virtual int Count() const = 0;
    // The item at `index` (0..Count()-1; not checked).
    virtual ItemData At(int index) const = 0;
    // Puts `item` at `index` (0..Count(); not checked); the items from there on move up one.
    virtual void Insert(int index, const ItemData& item) = 0;
    // Makes `item` the item at `index` (not checked).
    virtual void Replace(int index, const ItemData& item) = 0;
    // Removes the item at `index` (not checked).
    virtual void Erase(int index) = 0;
    // Removes every item.
    virtual void Clear() = 0;
    // The index of the last item that is `item`, or of the first with `first`; -1 when none is.
    virtual int IndexOf(const ItemData& item, bool first) const = 0;
};

}  // namespace UIKit

#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace UIKit {

// One item of a list view: any object, held by shared ownership and compared by identity (two
// handles are equal when they point at the same object). An empty handle stands for no item.
// As<T>() reads the object back as the type it was given as.
class ItemData {
public:
    ItemData() = default;
    // Holds `object` (null gives the empty handle).
    template <class T>
    ItemData(std::shared_ptr<T> object)  // NOLINT: any shared object is an item, implicitly.
        : data(std::move(object)), type(data ? &typeid(std::remove_const_t<T>) : nullptr)
    {
    }

    // The object as a T when it was given as a T; null otherwise or when empty.
    template <class T>
    const T* As() const
    {
        return type != nullptr && *type == typeid(T) ? static_cast<const T*>(data.get()) : nullptr;
    }
    // The object shared as a T when it was given as a T; null otherwise or when empty.
    template <class T>
    std::shared_ptr<const T> Share() const
    {
        return As<T>() != nullptr ? std::static_pointer_cast<const T>(data) : nullptr;
    }
    // The object's address: its identity.
    const void* Identity() const { return data.get(); }
    explicit operator bool() const { return data != nullptr; }

    friend bool operator==(const ItemData& a, const ItemData& b) { return a.data == b.data; }

    // Hashes by identity (for maps keyed by item).
    struct Hash {
        std::size_t operator()(const ItemData& item) const
        {
            return std::hash<const void*>()(item.Identity());
        }
    };

private:
    std::shared_ptr<const void> data;
    const std::type_info* type = nullptr;
};

}  // namespace UIKit

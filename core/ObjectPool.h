#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/CompositeFormat.h"
#include "core/Logger.h"
#include "core/MathTools.h"
#include "core/TypeName.h"

namespace kiln::CoreModule {

// Keeps idle objects of one type for reuse. `Get` hands out an idle object (or makes a new
// one), `Put` takes one back unless the pool already holds its capacity of idle objects, in
// which case the object is refused and the refusal goes to the error log. Objects are shared
// pointers, so an object that is refused or never returned is simply freed by its last owner.
// Taking and putting are safe from several threads; the pool never blocks for long.
template <typename T>
class ObjectPool {
public:
    using Pointer = std::shared_ptr<T>;
    using Constructor = std::function<Pointer()>;
    using Callback = std::function<void(T&)>;

    static constexpr std::int32_t kMinCapacity = 2;
    static constexpr std::int32_t kMaxCapacity = 512;

    // A pool with no idle object. Any callback may be empty; without a constructor a new
    // object is made by T's parameterless constructor.
    ObjectPool(Constructor objectConstructor, Callback objectOnGet, Callback objectOnRelease,
               std::int32_t capacity)
        : _objectConstructor(std::move(objectConstructor)),
          _objectOnGet(std::move(objectOnGet)),
          _objectOnRelease(std::move(objectOnRelease))
    {
        ChangeCapacity(capacity);
    }

    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Sets the capacity, bounded to 2..512. Idle objects above a lowered capacity stay.
    void ChangeCapacity(std::int32_t newCapacity)
    {
        mCapacity = MathTools::Clamp(newCapacity, kMinCapacity, kMaxCapacity);
    }

    // The most idle objects the pool keeps.
    std::int32_t Capacity() const { return mCapacity; }

    // The number of idle objects.
    std::int32_t Count() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return static_cast<std::int32_t>(_objects.size());
    }

    // An idle object (after the take callback), or a newly made one (without it).
    Pointer Get()
    {
        Pointer item = TakeIdle();
        if (item) {
            if (_objectOnGet) {
                _objectOnGet(*item);
            }
            return item;
        }
        if (_objectConstructor) {
            return _objectConstructor();
        }
        if constexpr (std::is_default_constructible_v<T>) {
            return std::make_shared<T>();
        } else {
            throw std::logic_error("ObjectPool<" + TypeName::Full<T>() +
                                   ">: no constructor function and no default constructor");
        }
    }

    // Offers `item` back: true if the pool kept it (after the release callback), false if the
    // pool is full (reported to the error log) or `item` is empty.
    bool Put(Pointer item)
    {
        if (!item) {
            return false;
        }
        if (Count() >= mCapacity) {
            Logger::Error("ObjectPool<{0}> is full!! capacity = {1}", TypeName::Full<T>(), mCapacity);
            return false;
        }
        if (_objectOnRelease) {
            _objectOnRelease(*item);
        }
        std::lock_guard<std::mutex> lock(mMutex);
        _objects.push_back(std::move(item));
        return true;
    }

    // Forgets every idle object; no callback is called.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        _objects.clear();
    }

    // "ObjectPool<ShortName>[size = n]" with n the number of idle objects.
    std::string ToString() const
    {
        return CompositeFormat::Format("ObjectPool<{0}>[size = {1}]", TypeName::Short<T>(), Count());
    }

private:
    // Removes and returns one idle object, or an empty pointer when there is none.
    Pointer TakeIdle()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (_objects.empty()) {
            return nullptr;
        }
        Pointer item = std::move(_objects.back());
        _objects.pop_back();
        return item;
    }

    // ---- Idle objects, guarded by mMutex.
    mutable std::mutex mMutex;
    std::vector<Pointer> _objects;

    // ---- Callbacks, any of which may be empty.
    Constructor _objectConstructor;
    Callback _objectOnGet;
    Callback _objectOnRelease;

    // ---- The most idle objects kept, 2..512.
    std::int32_t mCapacity = kMinCapacity;
};

}  // namespace kiln::CoreModule

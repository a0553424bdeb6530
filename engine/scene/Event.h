#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/ReferenceMap.h"

namespace engine {

class GameObject;

// A widget event (a click, a value change). It has two kinds of listeners:
// - persistent listeners, data that a screen-set file binds ("onClick": [ { "target": ..., "method":
//   ... } ], see LayoutLoader): a target object and the name of a method registered with the
//   ComponentRegistry. They are copied with the event (and so by Instantiate, which points their
//   targets into the copy like every other reference);
// - run-time listeners, added and removed by code through the id AddListener returns. They
//   belong to this event alone and are not copied.
// Invoke calls the persistent listeners in the order they were bound, then the run-time ones in
// the order they were added. It calls the listeners present when it starts, so a listener may
// add or remove listeners (itself included) safely; a removed listener that has not run yet is
// skipped. An exception from a listener leaves Invoke.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;
    // Calls a bound method on the target object (found by the ComponentRegistry), which checks
    // that the target is still there.
    using PersistentCall = std::function<void(GameObject*, Args...)>;
    struct PersistentListener {
        GameObject* target = nullptr;
        std::string method;  // "<ComponentType>.<Method>"
        PersistentCall call;
    };

    Event() = default;
    // A copy has the persistent listeners only.
    Event(const Event& other) : mPersistent(other.mPersistent) {}
    // Takes the other's persistent listeners; this event keeps its run-time listeners.
    Event& operator=(const Event& other)
    {
        CopyPersistentListeners(other);
        return *this;
    }

    // --- run-time listeners
    // Adds a listener; the id removes it again.
    ListenerId AddListener(Listener listener)
    {
        const ListenerId id = ++mLastId;
        mListeners.push_back(std::make_shared<Slot>(Slot{id, std::move(listener), false}));
        return id;
    }
    // Removes the listener with `id`; false if there is none.
    bool RemoveListener(ListenerId id)
    {
        for (auto it = mListeners.begin(); it != mListeners.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->removed = true;
                mListeners.erase(it);
                return true;
            }
        }
        return false;
    }
    // Removes every run-time listener (the persistent ones stay).
    void RemoveAllListeners()
    {
        for (const std::shared_ptr<Slot>& slot : mListeners) {
            slot->removed = true;
        }
        mListeners.clear();
    }
    // The number of run-time listeners.
    std::size_t ListenerCount() const { return mListeners.size(); }

    // --- persistent listeners
    // Binds `method` of `target`; `call` does the work.
    void AddPersistentListener(GameObject& target, std::string method, PersistentCall call)
    {
        mPersistent.push_back(PersistentListener{&target, std::move(method), std::move(call)});
    }
    const std::vector<PersistentListener>& GetPersistentListeners() const { return mPersistent; }
    // Replaces the persistent listeners with copies of `other`'s.
    void CopyPersistentListeners(const Event& other)
    {
        if (&other != this) {
            mPersistent = other.mPersistent;
        }
    }
    // Points the persistent listeners' targets into a copied subtree (see ReferenceMap).
    void RemapPersistentTargets(const ReferenceMap& map)
    {
        for (PersistentListener& listener : mPersistent) {
            listener.target = map.Remap(listener.target);
        }
    }
    void RemoveAllPersistentListeners() { mPersistent.clear(); }

    // Calls every listener with `args`.
    void Invoke(Args... args) const
    {
        const std::vector<PersistentListener> persistent = mPersistent;
        for (const PersistentListener& listener : persistent) {
            if (listener.target != nullptr && listener.call) {
                listener.call(listener.target, args...);
            }
        }
        const std::vector<std::shared_ptr<Slot>> snapshot = mListeners;
        for (const std::shared_ptr<Slot>& slot : snapshot) {
            if (!slot->removed && slot->listener) {
                slot->listener(args...);
            }
        }
    }

private:
    // A listener is shared with running Invokes, which skip it once it is marked removed.
    struct Slot {
        ListenerId id;
        Listener listener;
        bool removed;
    };

    std::vector<PersistentListener> mPersistent;
    std::vector<std::shared_ptr<Slot>> mListeners;
    ListenerId mLastId = 0;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A widget event (a click, a value change): listeners added and removed by the id AddListener
// returns, and called in the order they were added. Invoke calls the listeners present when
// it starts, so a listener may add or remove listeners (itself included) safely; a removed
// listener that has not run yet is skipped. An exception from a listener leaves Invoke.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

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
    // Removes every listener.
    void RemoveAllListeners()
    {
        for (const std::shared_ptr<Slot>& slot : mListeners) {
            slot->removed = true;
        }
        mListeners.clear();
    }
    // The number of listeners.
    std::size_t ListenerCount() const { return mListeners.size(); }

    // Calls every listener with `args`.
    void Invoke(Args... args) const
    {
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

    std::vector<std::shared_ptr<Slot>> mListeners;
    ListenerId mLastId = 0;
};

}  // namespace engine

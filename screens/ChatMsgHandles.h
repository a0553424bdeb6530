#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "role/ChatMsg.h"

// Messages of a log that someone besides the log may hold, each by its place in the log: the
// log keeps a weak reference to each, so that the same message is found again (by place, or
// by identity) for as long as it is held, and nothing is kept once it is released. Released
// ones are dropped when the list has doubled since the last look (so that adding one costs the
// same however many are held), and by LetGoOfReleased once enough were added since to pay for
// the look.
class ChatMsgHandles {
public:
    // How many messages are remembered (released ones not yet dropped among them).
    int Count() const { return static_cast<int>(handles.size()); }
    // The message remembered at `index`, if it is still held.
    std::shared_ptr<const ChatMsg> Find(int index) const;
    // The last place (or the first, with `first`) where `msg` is remembered while held.
    std::optional<int> PlaceOf(const ChatMsg* msg, bool first) const;
    // Remembers `msg` at `index`.
    void Remember(int index, const std::shared_ptr<const ChatMsg>& msg);
    // Every message at `index` or after moves by `by` places; the ones at `index` are
    // forgotten first when `dropAtIndex`.
    void Shift(int index, int by, bool dropAtIndex);
    void Clear();
    // Drops the released messages when enough were remembered since the last look (a few
    // looks for each).
    void LetGoOfReleased();

private:
    struct Handle {
        int index = 0;
        std::weak_ptr<const ChatMsg> msg;
        const ChatMsg* address = nullptr;
    };
    using List = std::vector<Handle>;

    // The messages remembered at `index`.
    std::pair<List::const_iterator, List::const_iterator> At(int index) const;
    // Whether `handle` is `msg`'s while the message is held.
    static bool IsAlive(const Handle& handle, const ChatMsg* msg);
    // Drops the released messages and finds every address's last place again.
    void DropReleased();
    // `address` is no longer remembered at `index`: its last place moves to another, if any.
    void ForgetPlace(const ChatMsg* address, int index);

    // By their places, in order.
    List handles;
    size_t sizeAfterDrop = 0;
    size_t rememberedSinceDrop = 0;
    // The last place of each remembered address (the message there may have been released).
    std::unordered_map<const ChatMsg*, int> lastPlace;
};

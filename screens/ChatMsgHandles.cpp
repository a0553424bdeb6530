/*
 * Keeps weak references to log messages in a list sorted by place, so that a message someone still
 * holds is found by its place or its address. A map beside the list gives the last place of each
 * remembered address, and the methods that change the list keep the map in step. An address may be
 * taken again once its message is released, so lookups also check that the handle is alive.
 */
#include "screens/ChatMsgHandles.h"

#include <algorithm>

namespace {

// Released messages are first looked for when this many are remembered.
constexpr size_t kFirstDrop = 64;
// A frame looks over the remembered messages when at most this many are looked at for each one
// remembered since the last look.
constexpr size_t kLooksPerRemembered = 64;

}  // namespace

std::shared_ptr<const ChatMsg> ChatMsgHandles::Find(int index) const
{
    const auto [from, to] = At(index);
    for (auto handle = from; handle != to; ++handle) {
        if (std::shared_ptr<const ChatMsg> held = handle->msg.lock()) {
            return held;
        }
    }
    return nullptr;
}

std::optional<int> ChatMsgHandles::PlaceOf(const ChatMsg* msg, bool first) const
{
    // The map answers at once when a live handle for this message stands at the place it names;
    // otherwise the search below decides.
    if (!first) {
        const auto place = lastPlace.find(msg);
        if (place == lastPlace.end()) {
            return std::nullopt;
        }
        const auto [from, to] = At(place->second);
        if (std::any_of(from, to, [msg](const Handle& handle) { return IsAlive(handle, msg); })) {
            return place->second;
        }
    }
    // A released message's address taken again, or the first place: looked for one by one.
    const auto alive = [msg](const Handle& handle) { return IsAlive(handle, msg); };
    if (first) {
        const auto found = std::find_if(handles.begin(), handles.end(), alive);
        return found == handles.end() ? std::nullopt : std::optional<int>(found->index);
    }
    const auto found = std::find_if(handles.rbegin(), handles.rend(), alive);
    return found == handles.rend() ? std::nullopt : std::optional<int>(found->index);
}

void ChatMsgHandles::Remember(int index, const std::shared_ptr<const ChatMsg>& msg)
{
    // The sweep comes before the map and the insertion point are looked up, since it changes both.
    // If 100 handles survive one sweep, the next one here comes at 200.
    if (handles.size() >= std::max(kFirstDrop, 2 * sizeAfterDrop)) {
        DropReleased();
    }
    // An address remembered before belongs to this message only while that one is held (a
    // released message's address is soon taken again).
    const auto [place, added] = lastPlace.try_emplace(msg.get(), index);
    if (!added) {
        const auto [from, to] = At(place->second);
        const bool same =
            std::any_of(from, to, [&msg](const Handle& handle) { return IsAlive(handle, msg.get()); });
        // A live match means the same message stands at two places, so the later one counts: 5
        // stays 5 when 3 is added. Otherwise the old place belonged to a released message and is
        // overwritten.
        place->second = same ? std::max(place->second, index) : index;
    }
    // Inserting after the others at this place keeps the list sorted, which the binary search in
    // At needs.
    handles.insert(At(index).second, Handle{index, msg, msg.get()});
    ++rememberedSinceDrop;
}

void ChatMsgHandles::Shift(int index, int by, bool dropAtIndex)
{
    auto [from, to] = At(index);
    auto next = handles.begin() + (from - handles.cbegin());
    if (dropAtIndex) {
        // Addresses are gathered before the erase, because ForgetPlace must search a list that no
        // longer has these handles.
        std::vector<const ChatMsg*> dropped;
        for (auto handle = from; handle != to; ++handle) {
            dropped.push_back(handle->address);
        }
        next = handles.erase(from, to);
        for (const ChatMsg* address : dropped) {
            ForgetPlace(address, index);
        }
    }
    for (auto handle = next; handle != handles.end(); ++handle) {
        // Only the handle at the last place moves the map's entry. For one message at 3 and 5 and
        // `by` 1, the handle at 3 leaves the entry at 5, and the one at 5 makes it 6.
        if (const auto place = lastPlace.find(handle->address);
            place != lastPlace.end() && place->second == handle->index) {
            place->second += by;
        }
        handle->index += by;
    }
}

void ChatMsgHandles::LetGoOfReleased()
{
    // With 640 remembered, 10 additions since the last sweep are enough; with none added, nothing
    // is swept here.
    if (rememberedSinceDrop > 0 && rememberedSinceDrop * kLooksPerRemembered >= handles.size()) {
        DropReleased();
    }
}

void ChatMsgHandles::Clear()
{
    handles.clear();
    lastPlace.clear();
    sizeAfterDrop = 0;
    rememberedSinceDrop = 0;
}

std::pair<ChatMsgHandles::List::const_iterator, ChatMsgHandles::List::const_iterator> ChatMsgHandles::At(
    int index) const
{
    const auto from = std::lower_bound(handles.begin(), handles.end(), index,
                                       [](const Handle& handle, int i) { return handle.index < i; });
    const auto to =
        std::find_if(from, handles.end(), [index](const Handle& handle) { return handle.index != index; });
    return {from, to};
}

bool ChatMsgHandles::IsAlive(const Handle& handle, const ChatMsg* msg)
{
    return handle.address == msg && !handle.msg.expired();
}

void ChatMsgHandles::DropReleased()
{
    std::erase_if(handles, [](const Handle& handle) { return handle.msg.expired(); });
    sizeAfterDrop = handles.size();
    rememberedSinceDrop = 0;
    lastPlace.clear();
    for (const Handle& handle : handles) {
        lastPlace[handle.address] = handle.index;
    }
}

void ChatMsgHandles::ForgetPlace(const ChatMsg* address, int index)
{
    const auto place = lastPlace.find(address);
    if (place == lastPlace.end() || place->second != index) {
        return;
    }
    const auto other = std::find_if(handles.rbegin(), handles.rend(),
                                    [address](const Handle& handle) { return handle.address == address; });
    if (other == handles.rend()) {
        lastPlace.erase(place);
    } else {
        place->second = other->index;
    }
}

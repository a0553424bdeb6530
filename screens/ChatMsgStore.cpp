#include "screens/ChatMsgStore.h"

#include <cmath>
#include <stdexcept>

namespace {

// Handed messages are looked over for released ones when there are more than this.
constexpr size_t kHandedSweep = 64;

}  // namespace

UIKit::ItemData ChatMsgStore::At(int index) const
{
    for (const Handed& entry : handed) {
        if (entry.index == index) {
            if (std::shared_ptr<const ChatMsg> held = entry.msg.lock()) {
                return UIKit::ItemData(std::move(held));
            }
        }
    }
    if (handed.size() >= kHandedSweep) {
        ForgetReleased();
    }
    auto msg = std::make_shared<const ChatMsg>(std::string(Header(index)), std::string(Content(index)),
                                               EventId(index));
    handed.push_back({index, msg});
    return UIKit::ItemData(std::move(msg));
}

void ChatMsgStore::Insert(int index, const UIKit::ItemData& item)
{
    const ChatMsg& msg = MessageOf(item);
    ShiftHanded(index, 1, false);
    records.insert(records.begin() + index, Record{Begin(index), 0, 0, 0, std::nanf("")});
    WriteText(index, msg, false);
    RememberGiven(index, item);
}

void ChatMsgStore::Replace(int index, const UIKit::ItemData& item)
{
    const ChatMsg& msg = MessageOf(item);
    ShiftHanded(index, 0, true);
    records[static_cast<size_t>(index)].height = std::nanf("");
    WriteText(index, msg, true);
    RememberGiven(index, item);
}

void ChatMsgStore::Erase(int index)
{
    const std::uint32_t begin = Begin(index);
    const std::uint32_t size = records[static_cast<size_t>(index)].end - begin;
    texts.erase(begin, size);
    records.erase(records.begin() + index);
    for (size_t i = static_cast<size_t>(index); i < records.size(); ++i) {
        records[i].end -= size;
    }
    ShiftHanded(index, -1, true);
}

void ChatMsgStore::Clear()
{
    texts.clear();
    records.clear();
    handed.clear();
}

int ChatMsgStore::IndexOf(const UIKit::ItemData& item, bool first) const
{
    const ChatMsg* msg = item.As<ChatMsg>();
    int found = -1;
    if (msg == nullptr) {
        return found;
    }
    for (const Handed& entry : handed) {
        const bool better = found < 0 || (first ? entry.index < found : entry.index > found);
        if (better && entry.msg.lock().get() == msg) {
            found = entry.index;
        }
    }
    return found;
}

std::string_view ChatMsgStore::Header(int index) const
{
    const Record& record = records[static_cast<size_t>(index)];
    return std::string_view(texts).substr(Begin(index), record.headerSize);
}

std::string_view ChatMsgStore::Content(int index) const
{
    const Record& record = records[static_cast<size_t>(index)];
    const std::uint32_t begin = Begin(index) + record.headerSize;
    return std::string_view(texts).substr(begin, record.end - begin);
}

std::optional<int> ChatMsgStore::EventId(int index) const
{
    const Record& record = records[static_cast<size_t>(index)];
    return record.hasEventId ? std::optional<int>(record.eventId) : std::nullopt;
}

std::optional<float> ChatMsgStore::KeptHeight(int index) const
{
    const float height = records[static_cast<size_t>(index)].height;
    return std::isnan(height) ? std::nullopt : std::optional<float>(height);
}

void ChatMsgStore::KeepHeight(int index, float height)
{
    records[static_cast<size_t>(index)].height = height;
}

const ChatMsg& ChatMsgStore::MessageOf(const UIKit::ItemData& item)
{
    const ChatMsg* msg = item.As<ChatMsg>();
    if (msg == nullptr) {
        throw std::invalid_argument("the message log keeps only messages");
    }
    return *msg;
}

void ChatMsgStore::WriteText(int index, const ChatMsg& msg, bool replacing)
{
    Record& record = records[static_cast<size_t>(index)];
    const std::uint32_t begin = Begin(index);
    const std::uint32_t oldSize = replacing ? record.end - begin : 0;
    const auto newSize = static_cast<std::uint32_t>(msg.header.size() + msg.content.size());
    texts.replace(begin, oldSize, msg.header);
    texts.insert(begin + msg.header.size(), msg.content);
    record.end = begin + newSize;
    record.headerSize = static_cast<std::uint32_t>(msg.header.size());
    record.hasEventId = msg.eventId.has_value() ? 1 : 0;
    record.eventId = msg.eventId.value_or(0);
    for (size_t i = static_cast<size_t>(index) + 1; i < records.size(); ++i) {
        records[i].end = records[i].end - oldSize + newSize;
    }
}

void ChatMsgStore::RememberGiven(int index, const UIKit::ItemData& item)
{
    ForgetReleased();
    handed.push_back({index, item.Share<ChatMsg>()});
}

void ChatMsgStore::ForgetReleased() const
{
    std::erase_if(handed, [](const Handed& entry) { return entry.msg.expired(); });
}

void ChatMsgStore::ShiftHanded(int index, int by, bool dropAtIndex)
{
    if (dropAtIndex) {
        std::erase_if(handed, [index](const Handed& entry) { return entry.index == index; });
    }
    for (Handed& entry : handed) {
        if (entry.index >= index) {
            entry.index += by;
        }
    }
}

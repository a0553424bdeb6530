#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "role/ChatMsg.h"
#include "uikit/ItemStore.h"

// The messages of the main screen's log, packed: every header and content one after another in
// one text, and per message a small record (where its text ends, how long its header is, its
// event id and the row height kept for it). A long life costs its texts and a few bytes a
// message, with no object per message. A message is handed out as a ChatMsg made from the
// packed text when one is asked for; while anyone holds that ChatMsg (or the one the log was
// given, when its giver still holds it), asking again gives the same object, so the log still
// knows its messages by identity. Only messages are kept (std::invalid_argument for another
// item).
class ChatMsgStore : public UIKit::ItemStore {
public:
    // --- the list's items
    int Count() const override { return static_cast<int>(records.size()); }
    UIKit::ItemData At(int index) const override;
    void Insert(int index, const UIKit::ItemData& item) override;
    void Replace(int index, const UIKit::ItemData& item) override;
    void Erase(int index) override;
    void Clear() override;
    int IndexOf(const UIKit::ItemData& item, bool first) const override;

    // --- one message read in place (index 0..Count()-1; not checked)
    std::string_view Header(int index) const;
    std::string_view Content(int index) const;
    std::optional<int> EventId(int index) const;
    // The row height kept for the message; absent until one is kept.
    std::optional<float> KeptHeight(int index) const;
    void KeepHeight(int index, float height);

private:
    struct Record {
        // Where the message's text (its header, then its content) ends in `texts`.
        std::uint32_t end = 0;
        std::uint32_t headerSize : 31 = 0;
        std::uint32_t hasEventId : 1 = 0;
        std::int32_t eventId = 0;
        // NaN while no height is kept.
        float height = 0.0f;
    };
    // A message handed out (or given) and maybe still held elsewhere, by its place in the log.
    struct Handed {
        int index = 0;
        std::weak_ptr<const ChatMsg> msg;
    };

    // The message an item holds; std::invalid_argument when it holds none.
    static const ChatMsg& MessageOf(const UIKit::ItemData& item);
    std::uint32_t Begin(int index) const
    {
        return index == 0 ? 0 : records[static_cast<size_t>(index) - 1].end;
    }
    // Writes the texts of `msg` in the place of the message at `index` (its old text removed
    // when `replacing`), moving the ends after it.
    void WriteText(int index, const ChatMsg& msg, bool replacing);
    // Remembers `item`'s message at `index` for as long as its giver holds it.
    void RememberGiven(int index, const UIKit::ItemData& item);
    // Forgets the handed messages no one holds any more.
    void ForgetReleased() const;
    // Every handed message at `index` or after moves by `by`; the ones at `index` are forgotten
    // first when `dropAtIndex`.
    void ShiftHanded(int index, int by, bool dropAtIndex);

    std::string texts;
    std::vector<Record> records;
    mutable std::vector<Handed> handed;
};

#pragma once

#include <zstd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "role/ChatMsg.h"
#include "screens/ChatMsgHandles.h"
#include "uikit/ItemStore.h"

// The messages of the main screen's log, packed. Their texts (each header, then its content)
// are kept in runs of consecutive messages; a run that is full (kBlockMessages messages) is
// compressed, and only the newest run stays as plain text, so a long life costs a fraction of
// its texts and a small record a message (where its text ends in its run, how long its header
// is, its event id and the row height kept for it), with no object per message.
// A message is handed out as a ChatMsg made from the packed text when one is asked for; while
// anyone holds that ChatMsg (or the one the log was given, while its giver holds it), asking
// again gives the same object, so the log still knows its messages by identity. Only messages
// are kept (std::invalid_argument for another item).
class ChatMsgStore : public UIKit::ItemStore {
public:
    // How many messages a run holds before it is compressed.
    static constexpr int kBlockMessages = 64;

    ChatMsgStore();

    // --- the list's items
    int Count() const override { return static_cast<int>(records.size()); }
    UIKit::ItemData At(int index) const override;
    void Insert(int index, const UIKit::ItemData& item) override;
    void Replace(int index, const UIKit::ItemData& item) override;
    void Erase(int index) override;
    void Clear() override;
    int IndexOf(const UIKit::ItemData& item, bool first) const override;

    // Lets go of the messages handed out or given that no one holds any more, once some were
    // added (called once a frame).
    void LetGoOfReleased();

    // --- one message read in place (index 0..Count()-1; not checked). A text read stays valid
    // until the store is changed or a message of another run is read.
    std::string_view Header(int index) const;
    std::string_view Content(int index) const;
    std::optional<int> EventId(int index) const;
    // The row height kept for the message; absent until one is kept.
    std::optional<float> KeptHeight(int index) const;
    void KeepHeight(int index, float height);

private:
    struct Record {
        // Where the message's text ends in its run's text.
        std::uint32_t end = 0;
        std::uint32_t headerSize : 31 = 0;
        std::uint32_t hasEventId : 1 = 0;
        std::int32_t eventId = 0;
        // NaN while no height is kept.
        float height = 0.0f;
    };
    // A run of consecutive messages: its texts, compressed once it is full.
    struct Block {
        // The index of its first message.
        int first = 0;
        // Its texts' length uncompressed.
        std::uint32_t size = 0;
        std::string text;
        bool packed = false;
    };
    struct FreeCompressor {
        void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
    };
    struct FreeDecompressor {
        void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
    };

    // The message an item holds; std::invalid_argument when it holds none.
    static const ChatMsg& MessageOf(const UIKit::ItemData& item);

    // --- runs
    // The run that holds message `index`.
    int BlockOf(int index) const;
    // How many messages run `block` holds.
    int BlockCount(int block) const;
    // Where message `index`'s text begins in the text of its run `block`.
    std::uint32_t Begin(int block, int index) const;
    // Run `block`'s plain text (uncompressed into `unpacked` when it is packed).
    const std::string& TextOf(int block) const;
    // The run that a message put at `index` joins, made plain for a change.
    int BlockForInsert(int index);
    // Makes run `block` plain text for a change.
    void Unpack(int block);
    // Compresses run `block` again after a change, unless it is the newest and not full.
    void Repack(int block);
    // Every run after `block` begins `by` messages later.
    void ShiftBlocks(int block, int by);
    // Writes the texts of `msg` in the place of message `index` in run `block` (its old text
    // replaced when `replacing`), moving the ends after it in the run.
    void WriteText(int block, int index, const ChatMsg& msg, bool replacing);

    // --- handed messages
    // Every handed message at `index` or after moves by `by`; the ones at `index` are forgotten
    // first when `dropAtIndex`.
    void ShiftHanded(int index, int by, bool dropAtIndex);

    std::vector<Record> records;
    std::vector<Block> blocks;
    // By their places, in order.
    // The messages the log was given and the ones it made, while they are held elsewhere.
    ChatMsgHandles given;
    mutable ChatMsgHandles made;
    // The last packed run read, uncompressed.
    mutable std::string unpacked;
    mutable int unpackedBlock = -1;
    std::unique_ptr<ZSTD_CCtx, FreeCompressor> compressor;
    std::unique_ptr<ZSTD_DCtx, FreeDecompressor> decompressor;
};

/*
 * Stores each message as a small record plus text in a shared run, and compresses runs with zstd.
 * Insert, Replace and Erase follow one order: make the run plain, change text and records,
 * compress it again if it is due, then move the remembered references to match. Reads go through
 * TextOf, which serves a plain run directly and a packed one from a cache of one run. `given` and
 * `made` let At return an object someone already holds instead of building a second one.
 */
#include "screens/ChatMsgStore.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// zstd's fastest level: the texts of a run repeat one another a great deal.
constexpr int kCompressionLevel = 1;

void CheckZstd(size_t result)
{
    if (ZSTD_isError(result) != 0) {
        throw std::runtime_error(std::string("the message log cannot pack its texts: ") +
                                 ZSTD_getErrorName(result));
    }
}

}  // namespace

ChatMsgStore::ChatMsgStore() : compressor(ZSTD_createCCtx()), decompressor(ZSTD_createDCtx()) {}

// --- the list's items

UIKit::ItemData ChatMsgStore::At(int index) const
{
    // A message the log was given is preferred to one made here, so its giver gets the same object
    // back. A new one is remembered only weakly, so the returned item is what keeps it alive.
    std::shared_ptr<const ChatMsg> msg = given.Find(index);
    if (msg == nullptr) {
        msg = made.Find(index);
    }
    if (msg == nullptr) {
        msg = std::make_shared<const ChatMsg>(std::string(Header(index)), std::string(Content(index)),
                                              EventId(index));
        made.Remember(index, msg);
    }
    return UIKit::ItemData(std::move(msg));
}

void ChatMsgStore::Insert(int index, const UIKit::ItemData& item)
{
    // Checked first, so an item of another kind throws before anything has changed.
    const ChatMsg& msg = MessageOf(item);
    // The run is chosen while indices still follow the old order. The new record and the later
    // runs' starts must then be in place before WriteText, because BlockCount works from them.
    const int block = BlockForInsert(index);
    records.insert(records.begin() + index, Record{0, 0, 0, 0, std::nanf("")});
    ShiftBlocks(block, 1);
    WriteText(block, index, msg, false);
    Repack(block);
    // Later handles move first; if it were remembered earlier, the new message would be moved
    // along with them.
    ShiftHanded(index, 1, false);
    given.Remember(index, item.Share<ChatMsg>());
}

void ChatMsgStore::Replace(int index, const UIKit::ItemData& item)
{
    const ChatMsg& msg = MessageOf(item);
    const int block = BlockOf(index);
    Unpack(block);
    // New text may need another row height, so the kept one is discarded.
    records[static_cast<size_t>(index)].height = std::nanf("");
    WriteText(block, index, msg, true);
    Repack(block);
    ShiftHanded(index, 0, true);
    given.Remember(index, item.Share<ChatMsg>());
}

void ChatMsgStore::Erase(int index)
{
    const int block = BlockOf(index);
    Unpack(block);
    const std::uint32_t begin = Begin(block, index);
    const std::uint32_t size = records[static_cast<size_t>(index)].end - begin;
    Block& run = blocks[static_cast<size_t>(block)];
    run.text.erase(begin, size);
    run.size -= size;
    const int end = run.first + BlockCount(block);
    // Ends are offsets in the run's text. With ends 5, 12 and 20, erasing the second message takes
    // 7 off the third, giving 13.
    for (int i = index + 1; i < end; ++i) {
        records[static_cast<size_t>(i)].end -= size;
    }
    records.erase(records.begin() + index);
    ShiftBlocks(block, -1);
    // An empty run would share its start with a run after it, so it is removed.
    if (BlockCount(block) == 0) {
        blocks.erase(blocks.begin() + block);
    } else {
        Repack(block);
    }
    ShiftHanded(index, -1, true);
}

void ChatMsgStore::Clear()
{
    records.clear();
    blocks.clear();
    given.Clear();
    made.Clear();
    unpacked.clear();
    unpackedBlock = -1;
}

int ChatMsgStore::IndexOf(const UIKit::ItemData& item, bool first) const
{
    const ChatMsg* msg = item.As<ChatMsg>();
    if (msg == nullptr) {
        return -1;
    }
    const std::optional<int> inGiven = given.PlaceOf(msg, first);
    const std::optional<int> inMade = made.PlaceOf(msg, first);
    // A message made here and then inserted again can be in both lists, so the two places are
    // compared.
    if (inGiven && inMade) {
        return first ? std::min(*inGiven, *inMade) : std::max(*inGiven, *inMade);
    }
    return inGiven.value_or(inMade.value_or(-1));
}

void ChatMsgStore::LetGoOfReleased()
{
    given.LetGoOfReleased();
    made.LetGoOfReleased();
}

// --- one message read in place

std::string_view ChatMsgStore::Header(int index) const
{
    const int block = BlockOf(index);
    const Record& record = records[static_cast<size_t>(index)];
    return std::string_view(TextOf(block)).substr(Begin(block, index), record.headerSize);
}

std::string_view ChatMsgStore::Content(int index) const
{
    const int block = BlockOf(index);
    const Record& record = records[static_cast<size_t>(index)];
    const std::uint32_t begin = Begin(block, index) + record.headerSize;
    return std::string_view(TextOf(block)).substr(begin, record.end - begin);
}

std::optional<int> ChatMsgStore::EventId(int index) const
{
    const Record& record = records[static_cast<size_t>(index)];
    return record.hasEventId != 0 ? std::optional<int>(record.eventId) : std::nullopt;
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

// --- runs

int ChatMsgStore::BlockOf(int index) const
{
    // Messages of the newest run skip the search. Otherwise the run before the first one that
    // starts after `index` holds it: with starts 0, 64 and 128, index 70 gives run 1.
    if (!blocks.empty() && index >= blocks.back().first) {
        return static_cast<int>(blocks.size()) - 1;
    }
    const auto after = std::upper_bound(blocks.begin(), blocks.end(), index,
                                        [](int i, const Block& block) { return i < block.first; });
    return static_cast<int>(after - blocks.begin()) - 1;
}

int ChatMsgStore::BlockCount(int block) const
{
    const auto next = static_cast<size_t>(block) + 1;
    return (next < blocks.size() ? blocks[next].first : Count()) - blocks[static_cast<size_t>(block)].first;
}

std::uint32_t ChatMsgStore::Begin(int block, int index) const
{
    return index == blocks[static_cast<size_t>(block)].first ? 0
                                                             : records[static_cast<size_t>(index) - 1].end;
}

const std::string& ChatMsgStore::TextOf(int block) const
{
    const Block& run = blocks[static_cast<size_t>(block)];
    if (!run.packed) {
        return run.text;
    }
    // Neighbouring messages share a run, so reading them in turn decompresses it once.
    if (unpackedBlock != block) {
        unpacked.resize(run.size);
        CheckZstd(ZSTD_decompressDCtx(decompressor.get(), unpacked.data(), run.size, run.text.data(),
                                      run.text.size()));
        unpackedBlock = block;
    }
    return unpacked;
}

int ChatMsgStore::BlockForInsert(int index)
{
    const int last = static_cast<int>(blocks.size()) - 1;
    // An append to a full newest run opens another: with 64 messages in run 0, index 64 starts run
    // 1. The test is >= because inserts in the middle can take a run past 64; runs are not split.
    if (index == Count() && (last < 0 || BlockCount(last) >= kBlockMessages)) {
        blocks.push_back(Block{index, 0, {}, false});
        unpackedBlock = -1;
        return last + 1;
    }
    const int block = index == Count() ? last : BlockOf(index);
    Unpack(block);
    return block;
}

void ChatMsgStore::Unpack(int block)
{
    Block& run = blocks[static_cast<size_t>(block)];
    // The cached copy is dropped because the run is about to change; once it is packed again,
    // TextOf could otherwise return its old text.
    unpackedBlock = -1;
    if (!run.packed) {
        return;
    }
    std::string plain(run.size, '\0');
    CheckZstd(
        ZSTD_decompressDCtx(decompressor.get(), plain.data(), run.size, run.text.data(), run.text.size()));
    run.text = std::move(plain);
    run.packed = false;
}

void ChatMsgStore::Repack(int block)
{
    Block& run = blocks[static_cast<size_t>(block)];
    const bool newest = static_cast<size_t>(block) + 1 == blocks.size();
    // The newest run waits until it has 64 messages; an older one is packed again whatever its
    // count, even when erases have left it short.
    if (run.packed || (newest && BlockCount(block) < kBlockMessages)) {
        return;
    }
    // The buffer gets zstd's worst-case size, then is cut to the bytes written. The run's own
    // `size` still holds the plain length, which decompression needs.
    std::string packed(ZSTD_compressBound(run.text.size()), '\0');
    const size_t size = ZSTD_compressCCtx(compressor.get(), packed.data(), packed.size(), run.text.data(),
                                          run.text.size(), kCompressionLevel);
    CheckZstd(size);
    packed.resize(size);
    packed.shrink_to_fit();
    run.text = std::move(packed);
    run.packed = true;
}

void ChatMsgStore::ShiftBlocks(int block, int by)
{
    for (size_t i = static_cast<size_t>(block) + 1; i < blocks.size(); ++i) {
        blocks[i].first += by;
    }
}

void ChatMsgStore::WriteText(int block, int index, const ChatMsg& msg, bool replacing)
{
    Block& run = blocks[static_cast<size_t>(block)];
    Record& record = records[static_cast<size_t>(index)];
    const std::uint32_t begin = Begin(block, index);
    const std::uint32_t oldSize = replacing ? record.end - begin : 0;
    const auto newSize = static_cast<std::uint32_t>(msg.header.size() + msg.content.size());
    run.text.replace(begin, oldSize, msg.header);
    run.text.insert(begin + msg.header.size(), msg.content);
    run.size = static_cast<std::uint32_t>(run.text.size());
    record.end = begin + newSize;
    record.headerSize = static_cast<std::uint32_t>(msg.header.size());
    // The flag tells an event id of 0 from no event id.
    record.hasEventId = msg.eventId.has_value() ? 1 : 0;
    record.eventId = msg.eventId.value_or(0);
    const int end = run.first + BlockCount(block);
    for (int i = index + 1; i < end; ++i) {
        // With ends 5, 12 and 20, replacing the second message's 7 bytes with 10 leaves the ends
        // at 5, 15 and 23.
        records[static_cast<size_t>(i)].end = records[static_cast<size_t>(i)].end - oldSize + newSize;
    }
}

// --- handed messages

void ChatMsgStore::ShiftHanded(int index, int by, bool dropAtIndex)
{
    given.Shift(index, by, dropAtIndex);
    made.Shift(index, by, dropAtIndex);
}

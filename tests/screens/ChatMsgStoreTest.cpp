#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "role/ChatMsg.h"
#include "screens/ChatMsgStore.h"

using Message = std::shared_ptr<const ChatMsg>;

namespace {

// Message n: a header on every third, an event id on every other, a text of its own.
Message Numbered(int n)
{
    return std::make_shared<const ChatMsg>(n % 3 == 0 ? std::to_string(n) + "岁" : "",
                                           "第" + std::to_string(n) +
                                               "条：这一年你在山中修炼，<color=#B5343C>气运+" +
                                               std::to_string(n % 7) + "</color>。",
                                           n % 2 == 0 ? std::optional<int>(n) : std::nullopt);
}

void ExpectSame(const ChatMsgStore& store, const std::vector<Message>& expected)
{
    ASSERT_EQ(store.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < store.Count(); ++i) {
        const ChatMsg& msg = *expected[static_cast<size_t>(i)];
        EXPECT_EQ(store.Header(i), msg.header) << i;
        EXPECT_EQ(store.Content(i), msg.content) << i;
        EXPECT_EQ(store.EventId(i), msg.eventId) << i;
        const UIKit::ItemData item = store.At(i);
        ASSERT_NE(item.As<ChatMsg>(), nullptr) << i;
        EXPECT_EQ(item.As<ChatMsg>()->content, msg.content) << i;
        EXPECT_EQ(item.As<ChatMsg>()->eventId, msg.eventId) << i;
    }
}

// A store filled with `count` numbered messages, none of them held by the test.
ChatMsgStore Filled(int count, std::vector<Message>& copies)
{
    ChatMsgStore store;
    for (int n = 0; n < count; ++n) {
        store.Insert(n, Numbered(n));
        copies.push_back(Numbered(n));
    }
    return store;
}

}  // namespace

// Whatever runs the messages fall into (the newest plain, the full ones compressed), each reads
// back as it was given, also after changes at the edges of runs and inside compressed ones.
TEST(ChatMsgStoreTest, MessagesReadBackAsGivenThroughChangesAnywhere)
{
    constexpr int kRun = ChatMsgStore::kBlockMessages;
    struct Change {
        const char* what;
        int index;
        enum { kInsert, kErase, kReplace } kind;
    };
    const std::vector<Change> changes{
        {"insert at the very start", 0, Change::kInsert},
        {"insert at the start of a compressed run", kRun, Change::kInsert},
        {"insert inside a compressed run", kRun + 17, Change::kInsert},
        {"insert at the end", 3 * kRun + 5, Change::kInsert},
        {"erase the first", 0, Change::kErase},
        {"erase inside a compressed run", 2 * kRun + 3, Change::kErase},
        {"erase the last", 3 * kRun + 4, Change::kErase},
        {"replace inside a compressed run", kRun + 1, Change::kReplace},
        {"replace in the newest run", 3 * kRun + 2, Change::kReplace},
    };
    for (const Change& change : changes) {
        std::vector<Message> expected;
        ChatMsgStore store = Filled(3 * kRun + 5, expected);
        const Message other = std::make_shared<const ChatMsg>("新", std::string(300, 'x'), 99);
        switch (change.kind) {
            case Change::kInsert:
                store.Insert(change.index, other);
                expected.insert(expected.begin() + change.index, other);
                break;
            case Change::kErase:
                store.Erase(change.index);
                expected.erase(expected.begin() + change.index);
                break;
            case Change::kReplace:
                store.Replace(change.index, other);
                expected[static_cast<size_t>(change.index)] = other;
                break;
        }
        SCOPED_TRACE(change.what);
        ExpectSame(store, expected);
        // Appending after the change goes on as before.
        store.Insert(store.Count(), Numbered(1000));
        expected.push_back(Numbered(1000));
        ExpectSame(store, expected);
    }
}

TEST(ChatMsgStoreTest, EmptyingARunAndClearingLeaveAWorkingStore)
{
    std::vector<Message> expected;
    ChatMsgStore store = Filled(ChatMsgStore::kBlockMessages + 2, expected);
    for (int i = 0; i < 2; ++i) {
        store.Erase(store.Count() - 1);
        expected.pop_back();
    }
    store.Erase(0);
    expected.erase(expected.begin());
    ExpectSame(store, expected);
    store.Insert(store.Count(), Numbered(7));
    expected.push_back(Numbered(7));
    ExpectSame(store, expected);
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    store.Insert(0, Numbered(3));
    ExpectSame(store, {Numbered(3)});
}

// The same message object comes back while someone holds it, whether the store made it or was
// given it, and it is found by identity at its place as messages are put before it.
TEST(ChatMsgStoreTest, AMessageKeepsItsIdentityWhileItIsHeld)
{
    std::vector<Message> copies;
    ChatMsgStore store = Filled(200, copies);
    const UIKit::ItemData made = store.At(150);
    EXPECT_EQ(store.At(150), made);
    EXPECT_EQ(store.IndexOf(made, false), 150);
    const Message kept = Numbered(500);
    store.Insert(200, kept);
    EXPECT_EQ(store.At(200).As<ChatMsg>(), kept.get()) << "the given message itself";
    store.Insert(0, Numbered(600));
    EXPECT_EQ(store.At(151), made);
    EXPECT_EQ(store.IndexOf(made, false), 151);
    EXPECT_EQ(store.IndexOf(UIKit::ItemData(kept), false), 201);
    // The same message given twice is found at its last place, or its first.
    store.Insert(5, kept);
    EXPECT_EQ(store.IndexOf(UIKit::ItemData(kept), false), 202);
    EXPECT_EQ(store.IndexOf(UIKit::ItemData(kept), true), 5);
    store.Erase(202);
    EXPECT_EQ(store.IndexOf(UIKit::ItemData(kept), false), 5);
    // Not in the store: a copy with the same texts, and a message replaced by another.
    EXPECT_EQ(store.IndexOf(UIKit::ItemData(Numbered(150)), false), -1);
    store.Replace(5, Numbered(5));
    EXPECT_EQ(store.IndexOf(UIKit::ItemData(kept), false), -1);
}

TEST(ChatMsgStoreTest, AReleasedMessageIsNotKept)
{
    ChatMsgStore store;
    std::weak_ptr<const ChatMsg> given;
    std::weak_ptr<const ChatMsg> made;
    {
        const Message msg = Numbered(1);
        given = msg;
        store.Insert(0, msg);
        store.Insert(1, Numbered(2));
        made = store.At(1).Share<ChatMsg>();
    }
    EXPECT_TRUE(given.expired());
    EXPECT_TRUE(made.expired());
    EXPECT_EQ(store.Content(0), Numbered(1)->content) << "its texts stay";
}

TEST(ChatMsgStoreTest, KeptHeightsFollowTheirMessages)
{
    std::vector<Message> copies;
    ChatMsgStore store = Filled(100, copies);
    EXPECT_EQ(store.KeptHeight(70), std::nullopt);
    store.KeepHeight(70, 42.5f);
    store.KeepHeight(71, 12.0f);
    store.Insert(10, Numbered(300));
    store.Erase(0);
    EXPECT_EQ(store.KeptHeight(70), 42.5f);
    EXPECT_EQ(store.KeptHeight(71), 12.0f);
    EXPECT_EQ(store.KeptHeight(10), std::nullopt) << "the new one has none";
    store.Replace(71, Numbered(301));
    EXPECT_EQ(store.KeptHeight(71), std::nullopt) << "another message in the place";
}

TEST(ChatMsgStoreTest, OnlyMessagesAreKept)
{
    ChatMsgStore store;
    EXPECT_THROW(store.Insert(0, UIKit::ItemData(std::make_shared<int>(3))), std::invalid_argument);
    EXPECT_THROW(store.Insert(0, UIKit::ItemData()), std::invalid_argument);
    EXPECT_EQ(store.Count(), 0);
}

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "role/ChatMsg.h"
#include "screens/ChatMsgHandles.h"

using Message = std::shared_ptr<const ChatMsg>;

namespace {

Message Msg(const std::string& content)
{
    return std::make_shared<const ChatMsg>("", content);
}

}  // namespace

TEST(ChatMsgHandlesTest, HeldMessagesAreFoundByPlaceAndIdentityAsTheyMove)
{
    ChatMsgHandles handles;
    const Message a = Msg("a");
    const Message b = Msg("b");
    handles.Remember(3, a);
    handles.Remember(7, b);
    handles.Remember(9, a);
    EXPECT_EQ(handles.Find(7), b);
    EXPECT_EQ(handles.Find(5), nullptr);
    EXPECT_EQ(handles.PlaceOf(a.get(), false), 9);
    EXPECT_EQ(handles.PlaceOf(a.get(), true), 3);
    handles.Shift(5, 2, false);  // two messages put at 5
    EXPECT_EQ(handles.Find(9), b);
    EXPECT_EQ(handles.PlaceOf(a.get(), false), 11);
    handles.Shift(11, -1, true);  // the message at 11 taken out
    EXPECT_EQ(handles.PlaceOf(a.get(), false), 3) << "its other place is the last one now";
    EXPECT_EQ(handles.PlaceOf(b.get(), false), 9);
    EXPECT_EQ(handles.PlaceOf(Msg("a").get(), false), std::nullopt);
}

// Messages given in a batch and released after it are not kept once a frame lets go of them,
// and the ones still held stay.
TEST(ChatMsgHandlesTest, ReleasedMessagesAreLetGo)
{
    ChatMsgHandles handles;
    const Message held = Msg("held");
    std::weak_ptr<const ChatMsg> released;
    {
        std::vector<Message> batch;
        for (int i = 0; i < 300; ++i) {
            batch.push_back(Msg(std::to_string(i)));
            handles.Remember(i, batch.back());
        }
        released = batch.front();
        handles.Remember(300, held);
    }
    EXPECT_TRUE(released.expired());
    handles.LetGoOfReleased();
    EXPECT_EQ(handles.Count(), 1);
    EXPECT_EQ(handles.Find(300), held);
    EXPECT_EQ(handles.Find(0), nullptr);
}

// A released message's address may be taken by a new message: the new one is found at its own
// place, the old place stays empty.
TEST(ChatMsgHandlesTest, AnAddressTakenAgainNamesTheNewMessage)
{
    alignas(ChatMsg) unsigned char room[sizeof(ChatMsg)];
    const auto inRoom = [&room](const std::string& content) {
        return Message(new (room) ChatMsg("", content), [](const ChatMsg* msg) { msg->~ChatMsg(); });
    };
    ChatMsgHandles handles;
    handles.Remember(10, inRoom("old"));  // released at once
    const Message next = inRoom("new");
    handles.Remember(4, next);
    EXPECT_EQ(handles.PlaceOf(next.get(), false), 4);
    EXPECT_EQ(handles.Find(10), nullptr);
    EXPECT_EQ(handles.Find(4), next);
}

/*
 * Checks the listener list of Event: calling order, removal by id, changes made while Invoke is
 * running, and exceptions thrown by a listener.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Event.h"

using engine::Event;

TEST(Event, ListenersRunInOrderAndCanBeRemoved)
{
    Event<int> event;
    std::vector<std::string> calls;
    const auto first = event.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
    event.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
    event.Invoke(1);
    EXPECT_TRUE(event.RemoveListener(first));
    // An id works once; removing it again reports false and changes nothing.
    EXPECT_FALSE(event.RemoveListener(first));
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
    event.RemoveAllListeners();
    event.Invoke(3);
    EXPECT_EQ(calls.size(), 3u);
}

TEST(Event, ListenersMayChangeTheListDuringInvoke)
{
    Event<> event;
    std::vector<std::string> calls;
    Event<>::ListenerId self = 0;
    Event<>::ListenerId later = 0;
    self = event.AddListener([&] {
        calls.push_back("self");
        event.RemoveListener(self);
        // The lambda holds `later` by reference, so it sees the id assigned below, after this
        // listener was added.
        event.RemoveListener(later);
        event.AddListener([&] { calls.push_back("added"); });
    });
    later = event.AddListener([&] { calls.push_back("later"); });
    // The first call runs only "self": the removed listener is skipped and the new one waits for
    // the second call.
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "added"}));
}

TEST(Event, AnExceptionLeavesInvoke)
{
    Event<> event;
    int after = 0;
    event.AddListener([] { throw std::runtime_error("boom"); });
    event.AddListener([&] { ++after; });
    EXPECT_THROW(event.Invoke(), std::runtime_error);
    // The exception also stops the listeners after the one that threw.
    EXPECT_EQ(after, 0);
}

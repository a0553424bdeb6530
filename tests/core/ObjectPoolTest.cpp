/*
 * Checks ObjectPool with a small object that counts its callbacks. Get hands out an idle object or
 * makes a new one, and Put takes an object back unless the pool is full or the pointer is empty.
 * The tests pin down which of these steps run a callback and which report an error, the latter
 * seen through LoggerSlots.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LoggerSlots.h"
#include "core/ObjectPool.h"

using kiln::CoreModule::ObjectPool;

namespace pooltest {

// A pooled object that counts the callbacks it has seen.
struct Widget {
    // Set by tests to tell one object from another; the pool callbacks leave it alone.
    int value = 0;
    int taken = 0;
    int released = 0;
};

}  // namespace pooltest

namespace {

using pooltest::Widget;
using WidgetPool = ObjectPool<Widget>;

// A pool with take and release callbacks that mark the widget.
WidgetPool CountingPool(std::int32_t capacity)
{
    // The empty first argument means no constructor function, so the pool makes its widgets by
    // itself.
    return WidgetPool(
        nullptr, [](Widget& w) { ++w.taken; }, [](Widget& w) { ++w.released; }, capacity);
}

}  // namespace

TEST(ObjectPool, CapacityIsClampedToTwoThroughFiveHundredTwelve)
{
    struct Case {
        std::int32_t requested, expected;
    };
    for (const Case c : {Case{1, 2}, Case{-5, 2}, Case{2, 2}, Case{4, 4}, Case{512, 512}, Case{1000, 512}}) {
        WidgetPool pool(nullptr, nullptr, nullptr, c.requested);
        EXPECT_EQ(pool.Capacity(), c.expected) << c.requested;
    }
    WidgetPool pool(nullptr, nullptr, nullptr, 4);
    // A later change is clamped like the constructor argument, so 0 becomes 2.
    pool.ChangeCapacity(0);
    EXPECT_EQ(pool.Capacity(), 2);
}

TEST(ObjectPool, FullPoolRefusesAndReportsTheFullMessage)
{
    LoggerSlots slots;
    slots.CaptureErrors();
    WidgetPool pool = CountingPool(4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(pool.Put(std::make_shared<Widget>()));
    }
    // Filling the pool to its exact capacity is no error; only the next Put is.
    EXPECT_TRUE(slots.errors.empty());

    auto fifth = std::make_shared<Widget>();
    EXPECT_FALSE(pool.Put(fifth));
    EXPECT_EQ(fifth->released, 0) << "a refused object gets no release callback";
    EXPECT_EQ(pool.Count(), 4);
    ASSERT_EQ(slots.errors.size(), 1u);
    // The message carries the full type name with its namespace, unlike ToString, which shows the
    // short one.
    EXPECT_EQ(slots.errors[0], "ObjectPool<pooltest::Widget> is full!! capacity = 4");
}

TEST(ObjectPool, LoweredCapacityKeepsIdleObjectsButAcceptsNoMore)
{
    LoggerSlots slots;
    WidgetPool pool(nullptr, nullptr, nullptr, 5);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(pool.Put(std::make_shared<Widget>()));
    }
    // Lowering the capacity drops nothing, so Count may exceed Capacity: 5 idle objects against a
    // limit of 2.
    pool.ChangeCapacity(2);
    EXPECT_EQ(pool.Count(), 5);
    EXPECT_FALSE(pool.Put(std::make_shared<Widget>()));
}

TEST(ObjectPool, GetPrefersIdleObjectsAndCallsTheTakeCallbackOnlyForThem)
{
    WidgetPool pool = CountingPool(4);
    auto fresh = pool.Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->taken, 0) << "a newly made object gets no take callback";

    // Marks the object as used; Put runs the release callback, and Get must return this very
    // object.
    fresh->value = 42;
    ASSERT_TRUE(pool.Put(fresh));
    EXPECT_EQ(fresh->released, 1);
    auto again = pool.Get();
    EXPECT_EQ(again, fresh);
    EXPECT_EQ(again->taken, 1);
    // The object left the pool when it was taken, so it cannot be handed out twice.
    EXPECT_EQ(pool.Count(), 0);
}

TEST(ObjectPool, ConstructorFunctionMakesNewObjects)
{
    int made = 0;
    WidgetPool pool(
        [&] {
            ++made;
            auto w = std::make_shared<Widget>();
            w->value = 9;
            return w;
        },
        nullptr, nullptr, 4);
    // The pool is empty, so Get has to call the function, which runs exactly once.
    EXPECT_EQ(pool.Get()->value, 9);
    EXPECT_EQ(made, 1);
}

TEST(ObjectPool, ClearForgetsIdleObjectsWithoutCallbacks)
{
    WidgetPool pool = CountingPool(4);
    auto w = std::make_shared<Widget>();
    pool.Put(w);
    pool.Put(std::make_shared<Widget>());
    pool.Clear();
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_EQ(w->taken, 0);
    // The one release was counted by Put; Clear adds neither a release nor a take.
    EXPECT_EQ(w->released, 1);
}

TEST(ObjectPool, EmptyPointerIsRefusedQuietly)
{
    LoggerSlots slots;
    slots.CaptureErrors();
    WidgetPool pool = CountingPool(4);
    // Refused like a full pool, but without an error report.
    EXPECT_FALSE(pool.Put(nullptr));
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_TRUE(slots.errors.empty());
}

TEST(ObjectPool, ToStringShowsShortNameAndIdleCount)
{
    WidgetPool pool(nullptr, nullptr, nullptr, 8);
    for (int i = 0; i < 3; ++i) {
        pool.Put(std::make_shared<Widget>());
    }
    EXPECT_EQ(pool.ToString(), "ObjectPool<Widget>[size = 3]");
}

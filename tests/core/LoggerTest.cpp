/*
 * Checks how Logger hands formatted texts to its replaceable per-level handlers. The slots are
 * shared by the whole process, so tests hold a LoggerSlots object that empties them before and
 * after. The malformed text serves as a probe: since formatting it would throw, a quiet call
 * proves that formatting was skipped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LoggerSlots.h"
#include "core/Logger.h"

using kiln::CoreModule::Logger;

namespace {

// "{" alone is a text composite formatting rejects: if it were formatted, the call would throw.
constexpr std::string_view kMalformed = "{";

}  // namespace

TEST(Logger, WithoutErrorHandlerNothingIsFormattedOrReported)
{
    LoggerSlots slots;
    // No handler is set, so even a malformed format must pass unnoticed.
    EXPECT_NO_THROW(Logger::Error(kMalformed, 1, 2));
    EXPECT_NO_THROW(Logger::Error("ObjectPool<{0}> is full!! capacity = {1}", "T", 4));
}

TEST(Logger, AbsentOrEmptyTextReportsNothing)
{
    LoggerSlots slots;
    slots.CaptureErrors();
    // An absent text and an empty one are both dropped before the handler, although one is
    // installed.
    Logger::Error(std::nullopt, "a", 1);
    Logger::Error("", "a", 1);
    EXPECT_TRUE(slots.errors.empty());
}

TEST(Logger, ErrorDeliversExactlyOneFormattedText)
{
    LoggerSlots slots;
    slots.CaptureErrors();
    Logger::Error("ObjectPool<{0}> is full!! capacity = {1}", std::string("kiln::CoreModule::ByteBuffer"), 4);
    ASSERT_EQ(slots.errors.size(), 1u);
    EXPECT_EQ(slots.errors[0], "ObjectPool<kiln::CoreModule::ByteBuffer> is full!! capacity = 4");
}

TEST(Logger, SettingAHandlerTwiceKeepsOnlyTheSecond)
{
    LoggerSlots slots;
    std::vector<std::string> first;
    std::vector<std::string> second;
    // Both handlers refer to local vectors, so they must not be called once the test has ended;
    // slots removes them on destruction.
    Logger::SetErrorHandler([&](const std::string& text) { first.push_back(text); });
    Logger::SetErrorHandler([&](const std::string& text) { second.push_back(text); });
    Logger::Error("{0}-{1}", 1, "b");
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"1-b"});

    // A null handler empties the slot again: the malformed text is not formatted and the second
    // vector keeps its single entry.
    Logger::SetErrorHandler(nullptr);
    EXPECT_NO_THROW(Logger::Error(kMalformed, 1, 2));
    EXPECT_EQ(second.size(), 1u);
}

// Each level reports through its own slot only, and an empty slot silences its level.
TEST(Logger, EachLevelUsesItsOwnSlot)
{
    using Setter = void (*)(Logger::Handler);
    using Reporter = std::function<void(std::string_view)>;
    // Pairs the setter of a level with a call that reports through that level, always with 7 as
    // the argument.
    struct Level {
        const char* name;
        Setter set;
        Reporter report;
    };
    const std::vector<Level> levels = {
        {"trace", &Logger::SetTraceHandler, [](std::string_view s) { Logger::Trace(s, 7); }},
        {"debug", &Logger::SetDebugHandler, [](std::string_view s) { Logger::Debug(s, 7); }},
        {"warn", &Logger::SetWarnHandler, [](std::string_view s) { Logger::Warn(s, 7); }},
        {"error", &Logger::SetErrorHandler, [](std::string_view s) { Logger::Error(s, 7); }},
        {"fatal", &Logger::SetFatalHandler, [](std::string_view s) { Logger::Fatal(s, 7); }},
    };
    for (const Level& installed : levels) {
        // Made anew each round, so the handler of the previous round, which refers to a vector
        // already gone, is not left in its slot.
        LoggerSlots slots;
        std::vector<std::string> seen;
        installed.set([&](const std::string& text) { seen.push_back(text); });
        for (const Level& level : levels) {
            if (&level == &installed) {
                level.report("n={0}");
            } else {
                // The other four slots are empty, so their levels must not even try to format.
                EXPECT_NO_THROW(level.report(kMalformed)) << installed.name << " / " << level.name;
            }
        }
        // Exactly one entry shows that no other level reached the installed handler.
        EXPECT_EQ(seen, std::vector<std::string>{"n=7"}) << installed.name;
    }
}

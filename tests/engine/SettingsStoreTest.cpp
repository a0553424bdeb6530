/*
 * Exercises the settings store, a single instance per process that holds named 32-bit integers and
 * writes them to a JSON file. Most tests follow one path: open a file, change values, then open
 * the file again so that what is read comes from disk and not from memory. Others put broken,
 * foreign or unreadable files in place first and check the warnings, the text of the file and what
 * is left beside it. The last group lets other writers change the file and checks that the store
 * merges its own changes instead of overwriting theirs.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/services/FileSystem.h"
#include "engine/services/LogCapture.h"
#include "engine/services/SettingsStore.h"

using engine::FileSystem;
using engine::LogLevel;
using engine::SettingsStore;

namespace {

// Files in the folder whose names start with `prefix`.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that does not scan the whole name. The prefix "settings.json" therefore also finds
        // "settings.json.corrupt..." and "settings.json.tmp-...".
        if (name.rfind(prefix, 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

}  // namespace

// Gives each test a fresh folder and the shared store. The store outlives the fixture, so values
// and an open path would carry over if a test did not open its own file first. `folder` has to
// stay declared before `path`, whose initializer uses it.
class SettingsStoreFile : public ::testing::Test {
protected:
    // Runs while the folder still exists, so changes that are still pending can be written before
    // the store moves to a file that no test reads.
    void TearDown() override { store.Open(folder.File("unused.json")); }

    engine_test::TempFolder folder;
    SettingsStore& store = SettingsStore::Instance();
    std::string path = folder.File("settings.json");
};

TEST_F(SettingsStoreFile, ValuesSurviveReopening)
{
    store.Open(path);
    // The key is absent, so the caller's default comes back. The value -1 could not be confused
    // with the 0 that GetInt gives without a default.
    EXPECT_EQ(store.GetInt("merits", -1), -1);
    EXPECT_TRUE(store.SetInt("merits", 120));
    EXPECT_TRUE(store.SetInt("loop", 3));
    store.DeleteKey("loop");
    store.Open(path);
    EXPECT_EQ(store.GetInt("merits"), 120);
    EXPECT_FALSE(store.HasKey("loop"));
}

TEST_F(SettingsStoreFile, DefaultsToTheStoreInThePersistentDataFolder)
{
    // A fresh store object is not available (single instance); reopening at the default place
    // is what EnsureOpen would do.
    store.Open(FileSystem::Combine(FileSystem::PersistentDataPath(), "settings.json"));
    store.SetInt("merits", 1);
    // The TempFolder made its own folder the persistent data folder, so the default place is the
    // same file as `path`.
    EXPECT_TRUE(FileSystem::Exists(folder.File("settings.json")));
}

TEST_F(SettingsStoreFile, ALeftoverPartialWriteLeavesTheStoreIntact)
{
    store.Open(path);
    store.SetInt("merits", 42);
    // A write that died before its rename leaves a partial temporary file beside the store.
    ASSERT_TRUE(FileSystem::WriteAllText(path + ".tmp-99999", "{\"merits\": 7"));
    engine::LogCapture log;
    store.Open(path);
    EXPECT_EQ(store.GetInt("merits"), 42);
    EXPECT_TRUE(store.SetInt("loop", 2));
    store.Open(path);
    EXPECT_EQ(store.GetInt("merits"), 42);
    EXPECT_EQ(store.GetInt("loop"), 2);
    // The leftover is no reason for a warning: the store's own file was whole all along.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SettingsStoreFile, ACorruptStoreIsReportedOnceKeptAsideAndTreatedAsEmpty)
{
    // One object cut off in the middle, an empty file, valid JSON that is not an object, and bytes
    // that are not JSON.
    const std::vector<std::string> corrupt = {"{\"merits\": 12, \"lo", "", "[1, 2]", "\x01\x02garbage"};
    for (const std::string& content : corrupt) {
        // The prefix also catches the file set aside in the previous round, which would otherwise
        // make the count of set-aside files below wrong.
        for (const std::string& stale : FilesStartingWith(folder.Path(), "settings.json")) {
            std::filesystem::remove(folder.File(stale));
        }
        ASSERT_TRUE(FileSystem::WriteAllText(path, content));
        engine::LogCapture log;
        store.Open(path);
        EXPECT_EQ(store.GetInt("merits", -1), -1) << content;
        EXPECT_TRUE(store.SetInt("merits", 5)) << content;
        store.Open(path);
        EXPECT_EQ(store.GetInt("merits"), 5) << content;
        // Still one warning after two opens, because the SetInt in between replaced the corrupt
        // text with a valid store.
        EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u) << content;

        const std::vector<std::string> aside = FilesStartingWith(folder.Path(), "settings.json.corrupt");
        ASSERT_EQ(aside.size(), 1u) << content;
        // The set-aside copy has the original bytes, so nothing a user had in the file is lost.
        EXPECT_EQ(FileSystem::ReadAllText(folder.File(aside[0])), content);
    }
}

TEST_F(SettingsStoreFile, AFailedWriteIsReportedAndKeepsTheValueInMemory)
{
    store.Open(folder.File("missing-folder/settings.json"));
    engine::LogCapture log;
    EXPECT_FALSE(store.SetInt("merits", 9));
    EXPECT_EQ(store.GetInt("merits"), 9);
    // The capture began after Open, so this single error comes from the failed write.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(SettingsStoreFile, DeferredWritesReachTheFileOnSaveOrWhenTheDeferralEnds)
{
    store.Open(path);
    store.SetDeferredWrites(true);
    // While writes are deferred, true does not mean that the value is on disk, as the next line
    // shows.
    EXPECT_TRUE(store.SetInt("merits", 7));
    EXPECT_FALSE(FileSystem::Exists(path));
    EXPECT_EQ(store.GetInt("merits"), 7);
    EXPECT_TRUE(store.Save());
    EXPECT_NE(FileSystem::ReadAllText(path).value_or("").find("7"), std::string::npos);
    store.SetInt("loop", 2);
    store.SetDeferredWrites(false);
    store.Open(path);
    EXPECT_EQ(store.GetInt("loop"), 2);
    // With the deferral over, a change is written at once again, with no Save before the
    // reopening.
    EXPECT_TRUE(store.SetInt("loop", 4));
    store.Open(path);
    EXPECT_EQ(store.GetInt("loop"), 4);
}

TEST_F(SettingsStoreFile, DeferredWritesReachTheFileWhenTheDeferralEndsOrTheStoreChanges)
{
    store.Open(path);
    store.SetInt("merits", 1);
    store.SetDeferredWrites(true);
    store.SetInt("merits", 2);
    store.SetInt("loop", 9);
    // The file still has the state from before the deferral: neither the new value of "merits" nor
    // the added "loop" is there.
    EXPECT_EQ(FileSystem::ReadAllText(path), "{\n  \"merits\": 1\n}\n");
    store.SetDeferredWrites(false);
    store.Open(path);
    EXPECT_EQ(store.GetInt("merits"), 2);
    EXPECT_EQ(store.GetInt("loop"), 9);

    store.SetDeferredWrites(true);
    store.SetInt("merits", 3);
    // Opening another store first writes the pending change to the old one; otherwise the 3 would
    // be lost or land in other.json.
    store.Open(folder.File("other.json"));
    store.SetDeferredWrites(false);
    store.Open(path);
    EXPECT_EQ(store.GetInt("merits"), 3);
}

TEST(SettingsStoreParse, TakesIntegersKeepsOtherMembersAndClampsPast32Bits)
{
    // `kept` lists the keys in sorted order, as the parsed members are iterated, not in the order
    // of the text. `problems` counts both kept members and clamped integers.
    struct Case {
        std::string text;
        std::map<std::string, int32_t> values;
        std::vector<std::string> kept;
        size_t problems;
    };
    // The large numbers are chosen to expose wrong conversions. 4294967296 is 2^32 and would
    // become 0 if cut to 32 bits, and 18446744073709551615 would become -1 if read as a signed
    // 64-bit number; both must give INT32_MAX. The exact limits, 2147483647 and -2147483648, fit
    // and count as no problem.
    const std::vector<Case> cases = {
        {R"({"merits": 120, "loop": 3})", {{"loop", 3}, {"merits", 120}}, {}, 0},
        {R"({"merits": "120"})", {}, {"merits"}, 1},
        {R"({"merits": 12.5, "loop": [1], "note": {"a": null}, "flag": true})",
         {},
         {"flag", "loop", "merits", "note"},
         4},
        {R"({"merits": 4294967296, "loop": -2147483649})",
         {{"loop", INT32_MIN}, {"merits", INT32_MAX}},
         {},
         2},
        {R"({"merits": 18446744073709551615})", {{"merits", INT32_MAX}}, {}, 1},
        {R"({"merits": 2147483647, "loop": -2147483648})",
         {{"loop", INT32_MIN}, {"merits", INT32_MAX}},
         {},
         0},
        {"{}", {}, {}, 0},
    };
    for (const Case& c : cases) {
        const SettingsStore::Content content = SettingsStore::Parse(c.text);
        EXPECT_TRUE(content.whole) << c.text;
        EXPECT_EQ(content.values, c.values) << c.text;
        std::vector<std::string> kept;
        for (const auto& [key, member] : content.kept) {
            kept.push_back(key);
        }
        EXPECT_EQ(kept, c.kept) << c.text;
        EXPECT_EQ(content.problems.size(), c.problems) << c.text;
    }
    // "[1]" and "7" are valid JSON, but a store has to be an object.
    for (const std::string text : {"", "[1]", "{\"merits\": 1", "7"}) {
        EXPECT_FALSE(SettingsStore::Parse(text).whole) << text;
    }
}

TEST_F(SettingsStoreFile, MembersItCannotTakeAreWarnedOnceKeptOrMendedAtTheNextWrite)
{
    ASSERT_TRUE(FileSystem::WriteAllText(
        path, R"({"merits": 4294967296, "note": "hand-written", "ratio": 1.5, "loop": 2})"));
    engine::LogCapture log;
    // No error is returned: members the store cannot take lead to warnings, while the file as a
    // whole counts as opened.
    EXPECT_EQ(store.Open(path), std::nullopt);
    EXPECT_EQ(store.GetInt("merits"), INT32_MAX);
    EXPECT_EQ(store.GetInt("note", -1), -1);
    EXPECT_FALSE(store.HasKey("ratio"));
    const std::vector<std::string> warnings = log.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0],
              "settings store " + path +
                  ": member \"merits\" is 4294967296, past 32 bits; read as 2147483647 and written so at "
                  "the next write");
    EXPECT_EQ(warnings[1],
              "settings store " + path +
                  ": member \"note\" is \"hand-written\", not an integer; read as absent and kept until "
                  "it is set");

    // Setting one key rewrites the whole file, so this is also the write that mends "merits".
    // "ratio" stays as it was until the next line replaces it with an integer.
    EXPECT_TRUE(store.SetInt("loop", 3));
    EXPECT_TRUE(store.SetInt("ratio", 4));
    EXPECT_EQ(
        FileSystem::ReadAllText(path),
        "{\n  \"loop\": 3,\n  \"merits\": 2147483647,\n  \"note\": \"hand-written\",\n  \"ratio\": 4\n}\n");
    log.Clear();
    store.Open(path);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);  // only the kept text is still not an integer
    // Deleting works on a kept member as well, although the store reads it as absent.
    store.DeleteKey("note");
    store.Open(path);
    EXPECT_FALSE(FileSystem::ReadAllText(path).value_or("").find("note") != std::string::npos);
}

TEST_F(SettingsStoreFile, AFileThatCannotBeReadIsAnErrorAndStaysAsItIs)
{
    struct Case {
        std::string name;
        std::function<void(const std::string&)> make;
        std::string reason;
    };
    // Each `reason` must match the end of the message that Open returns. The FIFO has no writer,
    // so an ordinary blocking open for reading would hang the test.
    const std::vector<Case> cases = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "is a directory"},
        {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, "is not a regular file"},
        {"no permission",
         [](const std::string& p) {
             FileSystem::WriteAllText(p, "{\"merits\": 300}\n");
             std::filesystem::permissions(p, std::filesystem::perms::none);
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        const std::string file = folder.File(c.name + ".json");
        c.make(file);
        // Permission bits do not stop root, so the open would succeed. The file has already been
        // made at this point, which the check after the loop needs.
        if (c.reason == "Permission denied" && ::geteuid() == 0) {
            continue;  // root reads it anyway
        }
        engine::LogCapture log;
        EXPECT_EQ(store.Open(file), "settings store " + file + " cannot be read: " + c.reason) << c.name;
        // The change is refused because writing would replace a file whose content the store never
        // saw.
        EXPECT_FALSE(store.SetInt("merits", 5)) << c.name;
        // One error covers both the open and the refused change.
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u) << c.name;
        // The trailing dot leaves out the file itself and matches only names such as a set-aside
        // copy or a temporary file.
        EXPECT_TRUE(FilesStartingWith(folder.Path(), c.name + ".json.").empty())
            << c.name;  // nothing aside or left
    }
    const std::string locked = folder.File("no permission.json");
    // Reading is allowed again so that the content can be compared with what the case wrote.
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(FileSystem::ReadAllText(locked), "{\"merits\": 300}\n");
}

TEST_F(SettingsStoreFile, OpeningRemovesTheTemporaryFilesOfDeadWritersOnly)
{
    // A process that has ended, and one that is running (this one's parent).
    const pid_t child = ::fork();
    // _exit skips the exit handlers and the flushing of buffers that the child inherited from the
    // test program.
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // The number after ".tmp-" is the process ID of the writer. The child has been waited for, so
    // its ID no longer belongs to a process and the file counts as abandoned.
    ASSERT_TRUE(FileSystem::WriteAllText(path + ".tmp-" + std::to_string(child), "{\"merits\": 7"));
    ASSERT_TRUE(FileSystem::WriteAllText(path + ".tmp-" + std::to_string(::getppid()), "{}"));
    // Looks like a temporary file too, but of another store, so opening this one must leave it
    // alone.
    ASSERT_TRUE(FileSystem::WriteAllText(folder.File("other.json.tmp-1"), "{}"));
    store.Open(path);
    EXPECT_EQ(FilesStartingWith(folder.Path(), "settings.json.tmp-"),
              std::vector<std::string>{"settings.json.tmp-" + std::to_string(::getppid())});
    EXPECT_EQ(FilesStartingWith(folder.Path(), "other.json"), std::vector<std::string>{"other.json.tmp-1"});
}

TEST_F(SettingsStoreFile, AStoreThatIsALinkIsWrittenThrough)
{
    const std::string target = folder.File("real-settings.json");
    ASSERT_TRUE(FileSystem::WriteAllText(target, "{\"merits\": 1}\n"));
    // The relative target is resolved from the folder that holds the link, which is where the real
    // file lies.
    std::filesystem::create_symlink("real-settings.json", path);
    store.Open(path);
    EXPECT_EQ(store.GetInt("merits"), 1);
    EXPECT_TRUE(store.SetInt("merits", 2));
    // Renaming a new file onto the link's own path would have turned it into a regular file and
    // left the target at 1.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(FileSystem::ReadAllText(target), "{\n  \"merits\": 2\n}\n");
}

TEST_F(SettingsStoreFile, TwoProcessesCountingInOneStoreKeepEachOthersCounts)
{
    // Two processes count lives in one store at once, one writing every change, the other every
    // tenth; each also keeps a key of its own. No count of either is lost.
    constexpr int kLives = 150;
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            store.Open(path);
            // Child 0 writes each change at once; child 1 collects changes and writes them at
            // every tenth life.
            store.SetDeferredWrites(child == 1);
            const std::string own = "process" + std::to_string(child);
            for (int life = 1; life <= kLives; ++life) {
                // Between its read and its write the other process may have raised the count on
                // disk. The total comes out right only if the store adds its own difference to the
                // value in the file instead of writing its own total.
                store.SetInt("loop", store.GetInt("loop") + 1);
                store.SetInt(own, life);
                if (life % 10 == 0) {
                    store.Save();
                }
            }
            store.SetDeferredWrites(false);
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // An expectation that failed in a child would not reach this process, so the parent checks
        // the exit status here and the counts in the file below.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    store.Open(path);
    // 150 lives from each of the two processes make 300; a smaller number means that one overwrote
    // the other's counts.
    EXPECT_EQ(store.GetInt("loop"), 2 * kLives);
    EXPECT_EQ(store.GetInt("process0"), kLives);
    EXPECT_EQ(store.GetInt("process1"), kLives);
}

TEST_F(SettingsStoreFile, AStoreReplacedMeanwhileGetsOnlyThisProcesssChanges)
{
    store.Open(path);
    store.SetInt("loop", 10);
    store.SetInt("merits", 500);
    store.SetDeferredWrites(true);
    store.SetInt("loop", 12);
    // Another process (or a person) puts a different store in its place.
    ASSERT_TRUE(FileSystem::WriteAllText(path, R"({"loop": 110, "merits": 9915, "note": "theirs"})"));
    // Writes the difference, not the value: "loop" went from 10 to 12 here, so 2 is added to the
    // 110 now in the file, giving 112. "merits" was not changed since the last write, so the
    // file's 9915 wins over the 500 in memory.
    store.SetDeferredWrites(false);
    EXPECT_EQ(FileSystem::ReadAllText(path),
              "{\n  \"loop\": 112,\n  \"merits\": 9915,\n  \"note\": \"theirs\"\n}\n");
    // A key deleted here is deleted there, whatever it holds now.
    ASSERT_TRUE(FileSystem::WriteAllText(path, R"({"loop": 7, "merits": 1})"));
    store.DeleteKey("merits");
    // "loop" takes the file's 7, because its earlier change has been written and there is no
    // difference left to add.
    EXPECT_EQ(FileSystem::ReadAllText(path), "{\n  \"loop\": 7\n}\n");
}

TEST_F(SettingsStoreFile, ManyForeignMembersAreReportedInAFewLinesAndKeptAsTheyStand)
{
    constexpr int kForeign = 100000;
    std::string text = "{\"merits\": 1";
    for (int i = 0; i < kForeign; ++i) {
        text += ", \"note" + std::to_string(i) + "\": \"x\"";
    }
    ASSERT_TRUE(FileSystem::WriteAllText(path, text + "}"));
    engine::LogCapture log;
    store.Open(path);
    const std::vector<std::string> warnings = log.Texts(LogLevel::Warning);
    // Three members get a warning of their own and a fourth line sums up the other 99997, so a
    // foreign file cannot flood the log.
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_EQ(warnings.back(),
              "settings store " + path + ": " + std::to_string(kForeign - 3) +
                  " more members are not integers or past 32 bits; kept as the first ones are");
    // Two writes in a row show that the foreign members also survive a write that follows another
    // one.
    EXPECT_TRUE(store.SetInt("merits", 2));
    EXPECT_TRUE(store.SetInt("loop", 1));
    const SettingsStore::Content written = SettingsStore::Parse(FileSystem::ReadAllText(path).value_or(""));
    EXPECT_EQ(written.kept.size(), static_cast<size_t>(kForeign));
    EXPECT_EQ(written.values, (std::map<std::string, int32_t>{{"loop", 1}, {"merits", 2}}));
}

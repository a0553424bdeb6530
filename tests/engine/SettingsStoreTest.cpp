#include <gtest/gtest.h>

#include <filesystem>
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
        if (name.rfind(prefix, 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

}  // namespace

class SettingsStoreFile : public ::testing::Test {
protected:
    void TearDown() override { store.Open(folder.File("unused.json")); }

    engine_test::TempFolder folder;
    SettingsStore& store = SettingsStore::Instance();
    std::string path = folder.File("settings.json");
};

TEST_F(SettingsStoreFile, ValuesSurviveReopening)
{
    store.Open(path);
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
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SettingsStoreFile, ACorruptStoreIsReportedOnceKeptAsideAndTreatedAsEmpty)
{
    const std::vector<std::string> corrupt = {"{\"merits\": 12, \"lo", "", "[1, 2]", "\x01\x02garbage"};
    for (const std::string& content : corrupt) {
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
        EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u) << content;

        const std::vector<std::string> aside = FilesStartingWith(folder.Path(), "settings.json.corrupt");
        ASSERT_EQ(aside.size(), 1u) << content;
        EXPECT_EQ(FileSystem::ReadAllText(folder.File(aside[0])), content);
    }
}

TEST_F(SettingsStoreFile, AFailedWriteIsReportedAndKeepsTheValueInMemory)
{
    store.Open(folder.File("missing-folder/settings.json"));
    engine::LogCapture log;
    EXPECT_FALSE(store.SetInt("merits", 9));
    EXPECT_EQ(store.GetInt("merits"), 9);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(SettingsStoreFile, DeferredWritesReachTheFileOnSaveOrWhenTheDeferralEnds)
{
    store.Open(path);
    store.SetDeferredWrites(true);
    EXPECT_TRUE(store.SetInt("merits", 7));
    EXPECT_FALSE(FileSystem::Exists(path));
    EXPECT_EQ(store.GetInt("merits"), 7);
    EXPECT_TRUE(store.Save());
    EXPECT_NE(FileSystem::ReadAllText(path).value_or("").find("7"), std::string::npos);
    store.SetInt("loop", 2);
    store.SetDeferredWrites(false);
    store.Open(path);
    EXPECT_EQ(store.GetInt("loop"), 2);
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
    EXPECT_EQ(FileSystem::ReadAllText(path), "{\n  \"merits\": 1\n}\n");
    store.SetDeferredWrites(false);
    store.Open(path);
    EXPECT_EQ(store.GetInt("merits"), 2);
    EXPECT_EQ(store.GetInt("loop"), 9);

    store.SetDeferredWrites(true);
    store.SetInt("merits", 3);
    store.Open(folder.File("other.json"));
    store.SetDeferredWrites(false);
    store.Open(path);
    EXPECT_EQ(store.GetInt("merits"), 3);
}

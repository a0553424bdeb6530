// The merit total and the life count as the settings store keeps them: a total the rules can
// never reach is mended, and a store killed at any moment of a write keeps a whole file whose
// values never go back.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RoleTestFixture.h"
#include "engine/services/FileSystem.h"
#include "engine/services/LogCapture.h"
#include "engine/services/SettingsStore.h"
#include "role/GameData.h"

namespace {

using engine::FileSystem;
using engine::SettingsStore;

// The temporary files beside `path` that writes to it leave while they run.
std::vector<std::string> Temporaries(const std::filesystem::path& path)
{
    std::vector<std::string> names;
    const std::string prefix = path.filename().string() + ".tmp-";
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

}  // namespace

class StoredMerits : public RoleTest {};

TEST_F(StoredMerits, ATotalOutsideTheRangeIsHeldToItAndWrittenAtTheNextGain)
{
    struct Case {
        std::string stored;
        int32_t merits;
    };
    const std::vector<Case> cases = {
        {"150000", 99999}, {"-5", 0}, {"4294967296", 99999}, {"-2147483648", 0}, {"99999", 99999}, {"0", 0},
    };
    const std::string path = (folder / "settings.json").string();
    for (const Case& c : cases) {
        ASSERT_TRUE(FileSystem::WriteAllText(path, "{\"merits\": " + c.stored + "}"));
        engine::LogCapture log;
        SettingsStore::Instance().Open(path);
        GameData::ResetInstance();
        EXPECT_EQ(Data().GetMerits(), c.merits) << c.stored;
        const bool mended = c.stored != std::to_string(c.merits);
        EXPECT_EQ(log.Texts(engine::LogLevel::Warning).empty(), !mended) << c.stored;
        // A talent of the whole total can be bought again, and the next gain stores the mended total.
        EXPECT_TRUE(Data().ReduceMerits(c.merits)) << c.stored;
        EXPECT_TRUE(Data().AddMerits(c.merits)) << c.stored;
        SettingsStore::Instance().Open(path);
        EXPECT_EQ(SettingsStore::Instance().GetInt("merits"), c.merits) << c.stored;
    }
}

TEST_F(StoredMerits, AStoreKilledAtAnyMomentAlwaysParsesAndNeverGoesBack)
{
    const std::filesystem::path path = folder / "settings.json";
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> pause(0, 4000);
    int32_t merits = 0;
    int32_t loop = 0;
    int midWrite = 0;  // kills that left a temporary file, that is came in the middle of a write
    constexpr int kKills = 300;
    for (int kill = 0; kill < kKills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The next start: the game opens its store, reads the totals and earns on, one gain
            // and one life after another, until it is killed.
            ::close(ready[0]);
            SettingsStore::Instance().Open(path.string());
            const char clean = Temporaries(path).empty() ? 1 : 0;
            GameData::ResetInstance();
            GameData& data = GameData::Instance();
            (void)!::write(ready[1], &clean, 1);
            while (true) {
                if (!data.AddMerits(1)) {
                    data.AddMerits(-99999);  // the rules' own way down, never reached in this test
                }
                data.AddLoop();
            }
        }
        ::close(ready[1]);
        char clean = 0;
        ASSERT_EQ(::read(ready[0], &clean, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(clean, 1) << "a temporary file outlived the start after kill " << kill;
        ::usleep(static_cast<useconds_t>(pause(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        midWrite += Temporaries(path).empty() ? 0 : 1;

        if (!std::filesystem::exists(path)) {
            continue;  // killed before its first write
        }
        const SettingsStore::Content content =
            SettingsStore::Parse(FileSystem::ReadAllText(path.string()).value_or(""));
        ASSERT_TRUE(content.whole) << "torn store after kill " << kill;
        const int32_t nowMerits = content.values.count("merits") ? content.values.at("merits") : 0;
        const int32_t nowLoop = content.values.count("loop") ? content.values.at("loop") : 0;
        EXPECT_GE(nowMerits, merits) << "kill " << kill;
        EXPECT_GE(nowLoop, loop) << "kill " << kill;
        merits = nowMerits;
        loop = nowLoop;
    }
    EXPECT_GT(loop, 0);
    EXPECT_GT(midWrite, 0);
    RecordProperty("killsInTheMiddleOfAWrite", midWrite);
    SettingsStore::Instance().Open(path.string());
    EXPECT_TRUE(Temporaries(path).empty());
}

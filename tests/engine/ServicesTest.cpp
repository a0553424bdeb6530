/*
 * Checks the engine's file, resource, log, error, random and platform services through their
 * public calls, mostly against real files in a TempFolder. Several of these services keep
 * process-wide state: the resource root, the log file and console level, the seed shared by the
 * random generators, and the pretended platform. A test that changes such a setting puts it back
 * or replaces it before it ends, so that the tests do not depend on their order. TempFolder also
 * sets the persistent data path, so it has to exist before a default log file is opened.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/scene/ErrorBoundary.h"
#include "engine/services/FileSystem.h"
#include "engine/services/Log.h"
#include "engine/services/LogCapture.h"
#include "engine/services/Platform.h"
#include "engine/services/Random.h"
#include "engine/services/Resources.h"

using engine::FileSystem;
using engine::LogLevel;
using engine::Random;
using Strings = std::vector<std::string>;

namespace {

// Takes the next draws in order, so two equal results mean two generators were in the same state
// at the start. The wide range makes a chance match of 50 draws practically impossible.
std::vector<int> Draws(Random& random, int count)
{
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(random.Next(0, 1000000));
    }
    return draws;
}

}  // namespace

TEST(FileSystem, CombineJoinsWithOneSeparatorAndNeverReplacesTheFirstPiece)
{
    // The third case is where joining with std::filesystem::path would differ: its operator/ drops
    // "/data" when the second piece is absolute. In the last case a piece of nothing but
    // separators adds nothing, not even a trailing one.
    const std::vector<std::pair<std::pair<std::string, std::string>, std::string>> cases = {
        {{"/data", "settings.json"}, "/data/settings.json"},
        {{"/data/", "settings.json"}, "/data/settings.json"},
        {{"/data", "/etc/passwd"}, "/data/etc/passwd"},
        {{"/data", ""}, "/data"},
        {{"", "file"}, "file"},
        {{"/data", "//"}, "/data"},
    };
    for (const auto& [pieces, expected] : cases) {
        EXPECT_EQ(FileSystem::Combine(pieces.first, pieces.second), expected) << pieces.second;
    }
}

TEST(FileSystem, WholeFileReadsAndAtomicWrites)
{
    engine_test::TempFolder folder;
    const std::string path = folder.File("a.bin");
    EXPECT_FALSE(FileSystem::Exists(path));
    EXPECT_EQ(FileSystem::ReadAllText(path), std::nullopt);
    // The zero byte would end a C string early, so it shows that the length comes from the data.
    ASSERT_TRUE(FileSystem::WriteAllBytes(path, {0, 1, 2, 255}));
    EXPECT_EQ(FileSystem::ReadAllBytes(path), (std::vector<uint8_t>{0, 1, 2, 255}));
    ASSERT_TRUE(FileSystem::WriteAllText(path, "文本"));
    EXPECT_EQ(FileSystem::ReadAllText(path), "文本");
    // The write does not create the missing parent folder either: the count of one entry below
    // would otherwise be two.
    EXPECT_FALSE(FileSystem::WriteAllText(folder.File("missing/a.txt"), "x"));
    // Only the file itself is left: no temporary files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(FileSystem, AnAtomicWriteNeverReplacesATargetThatIsNotARegularFile)
{
    engine_test::TempFolder folder;
    // A FIFO someone reads takes the bytes as they are and stays a FIFO.
    const std::string fifo = folder.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // O_NONBLOCK lets the read end open while there is no writer yet; a blocking open would wait
    // here forever, since the writer comes later in the same thread.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(FileSystem::WriteAllText(fifo, "统计"));
    char got[16] = {};
    // Two characters of three UTF-8 bytes each make 6, and the zeroed rest of the buffer ends the
    // string for the next comparison.
    EXPECT_EQ(::read(reader, got, sizeof got), 6);
    EXPECT_EQ(std::string(got), "统计");
    ::close(reader);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));

    // Nobody reads the FIFO, a folder, a socket: refused at once, each left as it is.
    const std::string socketPath = folder.File("socket");
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and one byte is held back, so the copied path stays terminated.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding is what creates the socket's entry in the folder; no listen call is needed for that.
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    std::filesystem::create_directory(folder.File("folder"));
    const std::vector<std::pair<std::string, std::filesystem::file_type>> refused = {
        {fifo, std::filesystem::file_type::fifo},
        {socketPath, std::filesystem::file_type::socket},
        {folder.File("folder"), std::filesystem::file_type::directory},
    };
    for (const auto& [target, type] : refused) {
        EXPECT_FALSE(FileSystem::WriteAllBytes(target, {1, 2, 3})) << target;
        EXPECT_EQ(std::filesystem::status(target).type(), type) << target;
    }
    ::close(listening);
    // No temporary file is left beside any of them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              3);
}

TEST(FileSystem, PersistentDataPathFollowsXdgDataHome)
{
    engine_test::TempFolder folder;
    // The TempFolder constructor has just pointed the persistent data path at the folder. That
    // setting is replaced here because the test is about the path taken from the environment.
    FileSystem::SetPersistentDataPath("");
    const char* before = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer getenv returned; after that, `before` only
    // tells whether the variable was set.
    const std::string saved = before ? before : "";
    ::setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
    const std::string path = FileSystem::PersistentDataPath();
    if (before) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(path, folder.File("lotusreach"));
    // The folder started out empty, so asking for the path is what created the directory.
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(Resources, FindsPackagedFilesByPathWithoutExtensionAndStaysInsideTheRoot)
{
    engine::Resources::SetRoot(std::string(LOTUS_SOURCE_DIR) + "/tests/engine/fixtures");
    EXPECT_TRUE(engine::Resources::LoadText("layouts/sample").has_value());
    EXPECT_TRUE(engine::Resources::LoadBytes("layouts/sample").has_value());
    // The first path leads back to the fixture that loads above, yet it is refused for stepping
    // out of the root. The last one is well formed and simply has no file.
    for (const char* outside :
         {"../fixtures/layouts/sample", "/etc/hostname", "layouts\\sample", "", "layouts/none"}) {
        EXPECT_EQ(engine::Resources::LoadText(outside), std::nullopt) << outside;
    }
    // The name exists, but as a text file, so the lookup by kind has to miss.
    EXPECT_EQ(engine::Resources::FindPicture("layouts/sample"), std::nullopt);
    engine::Resources::SetRoot("");
}

TEST(Log, WritesPrefixedLinesToListenersAndTheLogFile)
{
    engine_test::TempFolder folder;
    engine::LogCapture log;
    const std::string path = engine::Log::OpenDefaultFile();
    EXPECT_EQ(path, folder.File("lotusreach.log"));
    engine::Log::Info("one");
    engine::Log::Warning("two");
    engine::Log::Error("三");
    // Opening again in the same run keeps the file; a new run keeps the last one aside.
    engine::Log::OpenDefaultFile();
    // From here on entries reach the listeners but not the file, which the comparison of the
    // file's text confirms.
    engine::Log::OpenFile("");
    engine::Log::Info("not in the file");
    EXPECT_EQ(FileSystem::ReadAllText(path), "log: one\nwarning: two\nerror: 三\n");
    // With the file closed, this open counts as a new run and moves the old text to
    // lotusreach-prev.log. The earlier open, made while the file was still in use, left it in
    // place.
    engine::Log::OpenDefaultFile();
    engine::Log::OpenFile("");
    EXPECT_EQ(FileSystem::ReadAllText(folder.File("lotusreach-prev.log")),
              "log: one\nwarning: two\nerror: 三\n");
    EXPECT_EQ(log.Texts(LogLevel::Warning), Strings{"two"});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "三"));
}

TEST(Log, TheConsoleLevelKeepsOrdinaryEntriesOffStandardErrorOnly)
{
    engine_test::TempFolder folder;
    const std::string path = engine::Log::OpenDefaultFile();
    // No LogCapture is used in this test, because a living capture turns console output off and
    // standard error would stay empty.
    engine::Log::SetConsoleLevel(LogLevel::Warning);
    ::testing::internal::CaptureStderr();
    engine::Log::Info("quiet");
    engine::Log::Warning("shown");
    engine::Log::Error("shown too");
    const std::string console = ::testing::internal::GetCapturedStderr();
    engine::Log::SetConsoleLevel(LogLevel::Info);
    engine::Log::OpenFile("");
    EXPECT_EQ(console, "warning: shown\nerror: shown too\n");
    EXPECT_EQ(FileSystem::ReadAllText(path), "log: quiet\nwarning: shown\nerror: shown too\n");
}

TEST(Log, NestedCapturesRestoreTheConsoleSetting)
{
    {
        engine::LogCapture outer;
        {
            engine::LogCapture inner;
        }
        // The inner capture must restore the value it found, which is off; switching the console
        // on unconditionally would break the outer capture.
        EXPECT_FALSE(engine::Log::ConsoleOutput());
    }
    EXPECT_TRUE(engine::Log::ConsoleOutput());
}

TEST(ErrorBoundary, LogsTheExceptionTextAndReportsTheOutcome)
{
    engine::LogCapture log;
    EXPECT_TRUE(engine::ErrorBoundary::Run("Update", [] {}));
    EXPECT_FALSE(engine::ErrorBoundary::Run("Update", [] { throw std::runtime_error("配置错误"); }));
    EXPECT_FALSE(engine::ErrorBoundary::Run("OnClick", [] { throw 7; }));
    // A standard exception is logged by its own text alone. The thrown int has no text, so the
    // name given to Run takes its place.
    EXPECT_EQ(log.Texts(LogLevel::Error), (Strings{"配置错误", "unhandled exception in OnClick"}));
}

TEST(Random, SeedAllReplaysTheLivingGeneratorsAndThoseMadeAfterwards)
{
    Random::SeedAll(20240601);
    Random first;
    Random second;
    const std::vector<int> a = Draws(first, 50);
    const std::vector<int> b = Draws(second, 50);
    // Made after the other two have drawn 50 numbers each, which must not affect its own sequence.
    Random third;
    const std::vector<int> c = Draws(third, 50);
    EXPECT_EQ(Random::ReplaySeed(), 20240601u);
    EXPECT_NE(a, b);

    // The same seed again: the living generators start over, in the order they were made,
    // whatever they drew in between.
    Random::SeedAll(20240601);
    EXPECT_EQ(Draws(first, 50), a);
    EXPECT_EQ(Draws(second, 50), b);
    EXPECT_EQ(Draws(third, 50), c);

    // A copy draws what its original draws next.
    Random copy(first);
    // Each side advances its own state; if the copy shared state with its original, the two calls
    // would get successive stretches of one sequence.
    EXPECT_EQ(Draws(copy, 20), Draws(first, 20));

    Random::SeedAll(7);
    EXPECT_NE(Draws(first, 50), a);
    Random::SeedFromClock();
    EXPECT_EQ(Random::ReplaySeed(), std::nullopt);
}

TEST(Random, DerivedSeedsDependOnTheSeedAndTheStreamOnly)
{
    EXPECT_EQ(Random::DeriveSeed(1, 2), Random::DeriveSeed(1, 2));
    EXPECT_NE(Random::DeriveSeed(1, 2), Random::DeriveSeed(1, 3));
    EXPECT_NE(Random::DeriveSeed(1, 2), Random::DeriveSeed(2, 2));
    // Swapped arguments must differ too, which a plain sum would fail: 1 + 2 equals 2 + 1.
    EXPECT_NE(Random::DeriveSeed(1, 2), Random::DeriveSeed(2, 1));
}

TEST(Random, RangesLikeSystemRandom)
{
    Random random(1);
    for (int i = 0; i < 1000; ++i) {
        const int r = random.Next(5);
        EXPECT_TRUE(r >= 0 && r < 5);
        const int s = random.Next(-3, 3);
        EXPECT_TRUE(s >= -3 && s < 3);
        // The width of this range, 2^32 - 1, does not fit in an int, so computing it in int would
        // overflow.
        EXPECT_GE(random.Next(INT_MIN, INT_MAX), INT_MIN);
        EXPECT_TRUE(random.Next() >= 0 && random.Next() < INT_MAX);
    }
    // An empty or reversed range gives its lower bound instead of failing: 0 for a limit of 0 or
    // below, 3 for (3, 3) and 9 for (9, 2).
    EXPECT_EQ(random.Next(0), 0);
    EXPECT_EQ(random.Next(-4), 0);
    EXPECT_EQ(random.Next(3, 3), 3);
    EXPECT_EQ(random.Next(9, 2), 9);
}

TEST(Random, DrawsAreUniformEvenWhereTheRangeSplitsTheGeneratorBadly)
{
    // A range of 3 * 2^30 values: a plain multiply-and-shift would give every third value twice
    // the chance of the others; the redraw keeps each residue at a third.
    Random random(11);
    constexpr int kDraws = 30000;
    std::array<int, 3> residues{};
    std::array<int, 6> faces{};
    for (int i = 0; i < kDraws; ++i) {
        // Widened before the subtraction, since the offset reaches 3 * 2^30 - 1, past the largest
        // int.
        const int64_t offset = static_cast<int64_t>(random.Next(INT_MIN, 1 << 30)) - INT_MIN;
        ++residues[static_cast<size_t>(offset % 3)];
        ++faces[static_cast<size_t>(random.Next(6))];
    }
    // The expected count is 10000 with a margin of 600, about seven standard deviations. The skew
    // described above would give about 15000, 7500 and 7500, far outside it.
    for (const int count : residues) {
        EXPECT_NEAR(count, kDraws / 3, kDraws / 50);
    }
    for (const int count : faces) {
        EXPECT_NEAR(count, kDraws / 6, kDraws / 50);
    }
}

TEST(Platform, ReportsOtherUnlessATestPretends)
{
    EXPECT_EQ(engine::Platform::Current(), engine::RuntimePlatform::Other);
    engine::Platform::SetCurrentForTesting(engine::RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(engine::Platform::Current(), engine::RuntimePlatform::IPhonePlayer);
    // The pretended platform is process-wide and would otherwise leak into later tests.
    engine::Platform::ResetForTesting();
    EXPECT_EQ(engine::Platform::Current(), engine::RuntimePlatform::Other);
}

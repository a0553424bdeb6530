// The configuration downloader against HTTP servers on loopback: a whole pass, every way the
// two downloads can fail, MD5 texts that are no plain file names, a package that is cut or does
// not decompress, a package already stored or shipped as a resource, the same MD5 twice, a data
// folder that cannot be written, and frames that go on while a server holds a request. Whatever
// happens, the configuration in force stays whole and nothing but a whole package is left in
// the data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "config/ConfigPackageCheck.h"
#include "tests/config/PackageFixture.h"
#include "tests/config/UpdaterFixture.h"
#include "tests/engine/ClosingServer.h"
#include "tests/engine/LoopbackServer.h"

using engine::LogLevel;
using loopback::Reply;
using updaterfixture::ConfigSnapshot;
using updaterfixture::Status;
using updaterfixture::UpdaterTest;

namespace {

const std::string kMD5Path = "/lotusreach/1.0.0/config.md5";
const std::string kBinPath = "/lotusreach/1.0.0/config.bin";

std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Whether an error-log entry starts with the text table's `key` text before its "{0}".
bool LoggedFailure(const engine::LogCapture& log, const std::string& key)
{
    const std::string format = StringConfig::GetValue(key).value_or(key);
    const std::string prefix = format.substr(0, format.find("{0}"));
    for (const std::string& text : log.Texts(LogLevel::Error)) {
        if (text.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

class UpdaterHttpTest : public UpdaterTest {
protected:
    void SetUp() override
    {
        UpdaterTest::SetUp();
        package = Text(updaterfixture::ConfigPackage(77));
        md5 = ConfigPackageCheck::Md5Hex(updaterfixture::ConfigPackage(77));
        SetUpdateConfigURL(server.Url());
    }

    // The pass loaded the package named `name` and stored it, alone, in the data folder.
    void ExpectLoaded(const std::string& name)
    {
        const ConfigSnapshot now = ConfigSnapshot::Take();
        EXPECT_EQ(now.version, name);
        EXPECT_EQ(now.tradeTax, 77);
        EXPECT_EQ(now.events, before.events);
        EXPECT_EQ(now.surnames, before.surnames);
        EXPECT_EQ(DataFiles(), (std::map<std::string, std::string>{{name, package}}));
        EXPECT_EQ(updater->ConfigBinFile(), dataFolder.string() + "/" + name);
    }

    loopback::LoopbackServer server;
    std::string package;
    // The package's MD5, which names it.
    std::string md5;
};

}  // namespace

TEST_F(UpdaterHttpTest, APassFetchesStoresAndLoadsTheNamedPackage)
{
    server.Serve(kMD5Path, Reply::Whole(200, md5));
    server.Serve(kBinPath, Reply::Whole(200, package));
    engine::LogCapture log;
    EXPECT_EQ(RunPass(), Status::unknow);
    EXPECT_EQ(updater->ConfigBinMD5(), md5);
    ExpectLoaded(md5);
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"更新config成功"});
    EXPECT_EQ(server.Requests(kBinPath), 1);
}

TEST_F(UpdaterHttpTest, ANameThatIsNoMD5NeedsNoDigest)
{
    // Any plain name may name a package; only an MD5 must be the package's.
    server.Serve(kMD5Path, Reply::Whole(200, "release-2"));
    server.Serve(kBinPath, Reply::Whole(200, package));
    EXPECT_EQ(RunPass(), Status::unknow);
    ExpectLoaded("release-2");
}

TEST_F(UpdaterHttpTest, TheSameMD5AgainDownloadsAndLoadsNothing)
{
    int loads = 0;
    ConfigsLoader::Instance().SetRebuildEventGroups([&loads] { ++loads; });
    server.Serve(kMD5Path, Reply::Whole(200, md5));
    server.Serve(kBinPath, Reply::Whole(200, package));
    ASSERT_EQ(RunPass(), Status::unknow);
    engine::LogCapture log;
    EXPECT_EQ(RunPass(), Status::unknow);
    EXPECT_EQ(server.Requests(kMD5Path), 2);
    EXPECT_EQ(server.Requests(kBinPath), 1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"更新config成功"});
    ExpectLoaded(md5);
}

TEST_F(UpdaterHttpTest, APackageAlreadyStoredIsUsedWithoutADownload)
{
    std::ofstream(dataFolder / md5, std::ios::binary) << package;
    server.Serve(kMD5Path, Reply::Whole(200, md5));
    EXPECT_EQ(RunPass(), Status::unknow);
    EXPECT_EQ(server.Requests(kBinPath), 0);
    ExpectLoaded(md5);
}

TEST_F(UpdaterHttpTest, APackageShippedAsAResourceIsCopiedAndUsedWithoutADownload)
{
    const std::filesystem::path shipped = dataFolder.string() + "-resources";
    std::filesystem::create_directories(shipped);
    std::ofstream(shipped / md5, std::ios::binary) << package;
    std::ofstream(shipped / "not-a-package", std::ios::binary) << "plain text";
    engine::Resources::SetRoot(shipped.string());
    server.Serve(kMD5Path, Reply::Whole(200, md5));
    EXPECT_EQ(RunPass(), Status::unknow);
    EXPECT_EQ(server.Requests(kBinPath), 0);
    ExpectLoaded(md5);

    // A resource of that name that is no package is neither copied nor used.
    const ConfigSnapshot loaded = ConfigSnapshot::Take();
    server.Serve(kMD5Path, Reply::Whole(200, "not-a-package"));
    engine::LogCapture log;
    EXPECT_EQ(RunPass(), Status::DownloadConfigBinWait);
    EXPECT_TRUE(LoggedFailure(log, "Update_7"));
    EXPECT_EQ(ConfigSnapshot::Take(), loaded);
    EXPECT_EQ(DataFiles().count("not-a-package"), 0u);
    std::filesystem::remove_all(shipped);
}

TEST_F(UpdaterHttpTest, AFailedDownloadParksTheCounterAndKeepsTheConfiguration)
{
    const std::string half = package.substr(0, package.size() / 2);
    // The header of the real package; the first data area's LZMA properties byte is one no
    // decoder takes (lc, lp, pb out of range).
    std::string undecodable = package;
    const size_t headerEnd =
        static_cast<std::uint8_t>(package[0]) | (static_cast<std::uint8_t>(package[1]) << 8);
    undecodable[headerEnd] = static_cast<char>(0xff);
    // Whole, but without a file the game reads.
    std::vector<std::pair<std::string, std::string>> partial;
    for (const std::string& name : ConfigsLoader::ExpectedFiles()) {
        if (name != "textFilter.txt") {
            partial.emplace_back(name, "{}");
        }
    }
    const std::string lacking = Text(packagefixture::CompressedPackage(partial));
    const std::string otherMD5 = ConfigPackageCheck::Md5Hex(updaterfixture::ConfigPackage(78));
    const size_t kTwoGiB = size_t{2} << 30;
    const struct Case {
        std::string name;
        Reply md5;
        Reply bin;
        Status parked;
        std::string logged;
    } cases[] = {
        {"MD5 404", Reply::Whole(404, "missing"), Reply::Whole(200, package), Status::DownloadConfigMD5Wait,
         "Update_6"},
        {"MD5 500", Reply::Whole(500, md5), Reply::Whole(200, package), Status::DownloadConfigMD5Wait,
         "Update_6"},
        {"MD5 empty", Reply::Whole(200, ""), Reply::Whole(200, package), Status::DownloadConfigMD5Wait,
         "Update_6"},
        {"MD5 with a slash", Reply::Whole(200, "../" + md5), Reply::Whole(200, package),
         Status::DownloadConfigMD5Wait, "Update_6"},
        {"MD5 with a backslash", Reply::Whole(200, "a\\b"), Reply::Whole(200, package),
         Status::DownloadConfigMD5Wait, "Update_6"},
        {"MD5 dot", Reply::Whole(200, "."), Reply::Whole(200, package), Status::DownloadConfigMD5Wait,
         "Update_6"},
        {"MD5 dot dot", Reply::Whole(200, ".."), Reply::Whole(200, package), Status::DownloadConfigMD5Wait,
         "Update_6"},
        {"MD5 slower than the timeout", Reply::Held(md5), Reply::Whole(200, package),
         Status::DownloadConfigMD5Wait, "Update_6"},
        {"MD5 cut", Reply::Cut(md5, 5), Reply::Whole(200, package), Status::DownloadConfigMD5Wait,
         "Update_6"},
        {"package 404", Reply::Whole(200, md5), Reply::Whole(404, package), Status::DownloadConfigBinWait,
         "Update_7"},
        {"package 500", Reply::Whole(200, md5), Reply::Whole(500, package), Status::DownloadConfigBinWait,
         "Update_7"},
        {"package empty", Reply::Whole(200, md5), Reply::Whole(200, ""), Status::DownloadConfigBinWait,
         "Update_7"},
        {"package cut, whole response", Reply::Whole(200, md5), Reply::Whole(200, half),
         Status::DownloadConfigBinWait, "Update_7"},
        {"package cut mid-transfer", Reply::Whole(200, md5), Reply::Cut(package, package.size() / 2),
         Status::DownloadConfigBinWait, "Update_7"},
        {"package connection closed", Reply::Whole(200, md5), Reply::Cut(package, 0),
         Status::DownloadConfigBinWait, "Update_7"},
        {"package slower than the timeout", Reply::Whole(200, md5), Reply::Held(package),
         Status::DownloadConfigBinWait, "Update_7"},
        {"package that does not decompress", Reply::Whole(200, md5), Reply::Whole(200, undecodable),
         Status::DownloadConfigBinWait, "Update_7"},
        {"package that is a web page", Reply::Whole(200, md5), Reply::Whole(200, "<html>busy</html>"),
         Status::DownloadConfigBinWait, "Update_7"},
        // Bodies whose first two bytes read as a header end of 2 or less: no entries at all.
        {"package gzip-encoded", Reply::Whole(200, md5), Reply::Whole(200, "\x1f\x8b\x08\x00rest of it"),
         Status::DownloadConfigBinWait, "Update_7"},
        {"package a page with a BOM", Reply::Whole(200, md5), Reply::Whole(200, "\xef\xbb\xbf<html></html>"),
         Status::DownloadConfigBinWait, "Update_7"},
        {"package zstd", Reply::Whole(200, md5), Reply::Whole(200, "\x28\xb5\x2f\xfd\x00\x58\x61\x00"),
         Status::DownloadConfigBinWait, "Update_7"},
        {"package two zero bytes", Reply::Whole(200, md5), Reply::Whole(200, std::string(2, '\0')),
         Status::DownloadConfigBinWait, "Update_7"},
        {"package empty header", Reply::Whole(200, md5), Reply::Whole(200, std::string("\x02\x00", 2)),
         Status::DownloadConfigBinWait, "Update_7"},
        {"package lacking a file the game reads", Reply::Whole(200, md5), Reply::Whole(200, lacking),
         Status::DownloadConfigBinWait, "Update_7"},
        {"package of another MD5", Reply::Whole(200, otherMD5), Reply::Whole(200, package),
         Status::DownloadConfigBinWait, "Update_7"},
        {"package 2 GiB of zeros, declared", Reply::Whole(200, md5),
         Reply::Streamed(std::string(65536, '\0'), kTwoGiB, true), Status::DownloadConfigBinWait, "Update_7"},
        {"package 2 GiB of zeros, chunked", Reply::Whole(200, md5),
         Reply::Streamed(std::string(65536, '\0'), kTwoGiB, false), Status::DownloadConfigBinWait,
         "Update_7"},
        // MD5 texts that must not become file names.
        {"MD5 with a line end", Reply::Whole(200, md5 + "\n"), Reply::Whole(200, package),
         Status::DownloadConfigMD5Wait, "Update_6"},
        {"MD5 with a terminal escape", Reply::Whole(200, "\x1b]0;owned\x07\x1b[2J" + md5),
         Reply::Whole(200, package), Status::DownloadConfigMD5Wait, "Update_6"},
        {"MD5 of raw bytes",
         Reply::Whole(200,
                      "\xff\xfe\x80"
                      "abc"),
         Reply::Whole(200, package), Status::DownloadConfigMD5Wait, "Update_6"},
        {"MD5 longer than a name may be", Reply::Whole(200, std::string(250, 'a')),
         Reply::Whole(200, package), Status::DownloadConfigMD5Wait, "Update_6"},
        {"MD5 of 256 MiB", Reply::Streamed("0123456789abcdef", 256 * 1024 * 1024, false),
         Reply::Whole(200, package), Status::DownloadConfigMD5Wait, "Update_6"},
        {"MD5 naming the settings store", Reply::Whole(200, "settings.json"), Reply::Whole(200, package),
         Status::DownloadConfigMD5Wait, "Update_6"},
        {"MD5 naming a temporary file", Reply::Whole(200, md5 + ".tmp-12"), Reply::Whole(200, package),
         Status::DownloadConfigMD5Wait, "Update_6"},
    };
    // A short limit keeps the slow-server cases short (any case that ran into it would still
    // fail the way it should).
    updater->timeout = 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Serve(kMD5Path, c.md5);
        server.Serve(kBinPath, c.bin);
        engine::LogCapture log;
        EXPECT_EQ(RunPass(), c.parked);
        EXPECT_TRUE(LoggedFailure(log, c.logged));
        EXPECT_FALSE(log.Contains(LogLevel::Error, "更新config成功"));
        EXPECT_EQ(ConfigSnapshot::Take(), before);
        EXPECT_TRUE(DataFiles().empty());
        // What is logged of a body is a short prefix of printable text.
        for (const std::string& text : log.Texts(LogLevel::Error)) {
            EXPECT_LT(text.size(), 300u) << text.substr(0, 300);
            EXPECT_EQ(std::count_if(text.begin(), text.end(), [](char ch) { return ch >= 0 && ch < 0x20; }),
                      0)
                << text.substr(0, 300);
        }
        // It stays parked until the next pass.
        driver.Step(3);
        EXPECT_EQ(updater->CurrentStatus(), c.parked);
    }
    server.Release();
}

TEST_F(UpdaterHttpTest, AServerThatClosesTheConnectionParksTheCounterAt30)
{
    loopback::ClosingServer closing;
    SetUpdateConfigURL(closing.Url());
    engine::LogCapture log;
    EXPECT_EQ(RunPass(), Status::DownloadConfigMD5Wait);
    EXPECT_GE(closing.Connections(), 1);
    EXPECT_TRUE(LoggedFailure(log, "Update_6"));
    EXPECT_EQ(ConfigSnapshot::Take(), before);
    EXPECT_TRUE(DataFiles().empty());
}

TEST_F(UpdaterHttpTest, APackageThatCannotBeWrittenIsReportedAndNotLoaded)
{
    // The data folder lies under a plain file: nothing can be created there.
    std::ofstream(dataFolder / "file") << "x";
    engine::FileSystem::SetPersistentDataPath((dataFolder / "file" / "data").string());
    server.Serve(kMD5Path, Reply::Whole(200, md5));
    server.Serve(kBinPath, Reply::Whole(200, package));
    engine::LogCapture log;
    EXPECT_EQ(RunPass(), Status::DownloadConfigBinWait);
    EXPECT_EQ(ConfigSnapshot::Take(), before);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "更新config成功"));
    EXPECT_EQ(DataFiles(), (std::map<std::string, std::string>{{"file", "x"}}));
}

TEST_F(UpdaterHttpTest, FramesGoOnWhileTheServerHoldsTheRequest)
{
    updater->timeout = 60.0f;
    server.Serve(kMD5Path, Reply::Held(md5));
    server.Serve(kBinPath, Reply::Whole(200, package));
    updater->StartUpdate();
    const int first = driver.FrameCount();
    for (int i = 0; i < 10000 && server.Holding() == 0; ++i) {
        driver.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server.Holding(), 1);
    driver.Step(200);
    // Every frame ran; the counter climbed to 30 and waits there.
    EXPECT_GE(driver.FrameCount() - first, 200);
    EXPECT_EQ(updater->CurrentStatus(), Status::DownloadConfigMD5Wait);
    EXPECT_EQ(engine::HttpClient::Instance().InFlight(), 1);
    server.Release();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (updater->CurrentStatus() != Status::unknow && std::chrono::steady_clock::now() < deadline) {
        driver.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ExpectLoaded(md5);
}

TEST_F(UpdaterHttpTest, AnMD5ResultBefore30SetsTheCounterStraightTo31)
{
    server.Serve(kMD5Path, Reply::Whole(200, md5));
    server.Serve(kBinPath, Reply::Held(package));
    updater->StartUpdate();
    driver.Step();
    ASSERT_EQ(static_cast<int>(updater->CurrentStatus()), 2);
    // Let the answer arrive between frames; the next frame's routine pass sees it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (engine::HttpClient::Instance().InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        engine::HttpClient::Instance().Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::vector<int> seen;
    for (int i = 0; i < 60; ++i) {
        driver.Step();
        seen.push_back(static_cast<int>(updater->CurrentStatus()));
    }
    // 3 and straight to 31; the package stage starts on the fifth step after that (36) and the
    // counter reaches 85 on the forty-ninth step after the stage started, then waits.
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 6), (std::vector<int>{31, 32, 33, 34, 35, 36}));
    EXPECT_EQ(seen[5 + 48], 84);
    EXPECT_EQ(seen[5 + 49], 85);
    EXPECT_EQ(seen.back(), 85);
    server.Release();
}

TEST_F(UpdaterHttpTest, AStoredFileThatIsNoWholePackageIsNeverLoaded)
{
    // What an earlier version kept under the name: a gzip-encoded body, or a whole package of
    // another MD5.
    const struct Case {
        std::string name;
        std::string stored;
    } cases[] = {
        {"gzip body", "\x1f\x8b\x08\x00 not a package"},
        {"another package", Text(updaterfixture::ConfigPackage(78))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigsLoader::Instance().ResetForTesting();
        ConfigsLoader::Instance().LoadAllConfigs();
        std::ofstream(dataFolder / md5, std::ios::binary | std::ios::trunc) << c.stored;

        // The server fails: nothing is loaded and the file stays as it was.
        server.Serve(kMD5Path, Reply::Whole(200, md5));
        server.Serve(kBinPath, Reply::Whole(404, "missing"));
        engine::LogCapture log;
        EXPECT_EQ(RunPass(), Status::DownloadConfigBinWait);
        EXPECT_FALSE(log.Contains(LogLevel::Error, "更新config成功"));
        EXPECT_EQ(ConfigSnapshot::Take(), before);
        EXPECT_EQ(DataFiles(), (std::map<std::string, std::string>{{md5, c.stored}}));

        // The server is fixed: the next pass fetches the package and keeps it instead.
        server.Serve(kBinPath, Reply::Whole(200, package));
        EXPECT_EQ(RunPass(), Status::unknow);
        ExpectLoaded(md5);
    }
}

TEST_F(UpdaterHttpTest, FramesGoOnWhileAPackageIsChecked)
{
    const std::vector<std::uint8_t> slow = updaterfixture::SlowToCheckPackage(77, 6);
    const std::string name = ConfigPackageCheck::Md5Hex(slow);
    server.Serve(kMD5Path, Reply::Whole(200, name));
    server.Serve(kBinPath, Reply::Whole(200, Text(slow)));
    updater->StartUpdate();
    int framesAfterDownload = 0;
    double longest = 0.0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (updater->CurrentStatus() != Status::unknow && std::chrono::steady_clock::now() < deadline) {
        const auto start = std::chrono::steady_clock::now();
        driver.Step();
        longest = std::max(
            longest,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (server.Requests(kBinPath) == 1 && engine::HttpClient::Instance().InFlight() == 0) {
            ++framesAfterDownload;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Decompressing the six pads takes far longer than a frame: many frames ran meanwhile.
    EXPECT_GT(framesAfterDownload, 20);
    RecordProperty("longest_frame_ms", std::to_string(longest));
    EXPECT_EQ(ConfigSnapshot::Take().version, name);
    EXPECT_EQ(ConfigSnapshot::Take().tradeTax, 77);
}

TEST_F(UpdaterHttpTest, AnUpdaterDestroyedDuringACheckStopsItAndKeepsNothing)
{
    const std::vector<std::uint8_t> slow = updaterfixture::SlowToCheckPackage(77, 12);
    server.Serve(kMD5Path, Reply::Whole(200, ConfigPackageCheck::Md5Hex(slow)));
    server.Serve(kBinPath, Reply::Whole(200, Text(slow)));
    updater->StartUpdate();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((server.Requests(kBinPath) == 0 || engine::HttpClient::Instance().InFlight() > 0) &&
           std::chrono::steady_clock::now() < deadline) {
        driver.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    driver.Step();
    engine::GameObject::Destroy(&updater->GetGameObject());
    driver.Step();
    updater = nullptr;
    EXPECT_EQ(ConfigSnapshot::Take(), before);
    EXPECT_TRUE(DataFiles().empty());
}

// Application settings: defaults, the packaged settings of each platform, the Windows-only
// local override and the three log messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/AppConfig.h"
#include "config/ConfigUpdater.h"
#include "config/ConfigsFileProviderForPC.h"
#include "engine/services/LogCapture.h"
#include "engine/services/Platform.h"
#include "engine/services/Resources.h"

using engine::LogLevel;
using engine::RuntimePlatform;

namespace {

// Has to be an absolute path, since SetUp changes the working folder before the fixtures are read.
const std::string kFixtures = std::string(LOTUS_SOURCE_DIR) + "/tests/app/fixtures";

// Runs each test in a fresh working folder (where "./appConfig.json" is looked for), with the
// defaults restored and the platform and resource root put back afterwards.
class AppConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the change below, because TearDown has to return here.
        previous = std::filesystem::current_path();
        // The process number and the test's name keep test programs that run side by side out of
        // each other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("appconfig-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        AppConfig::ResetForTesting();
        engine::Resources::SetRoot(kFixtures + "/resources");
    }

    void TearDown() override
    {
        // The working folder belongs to the whole process, so it is put back before the folder it
        // points to is deleted.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
        AppConfig::ResetForTesting();
        engine::Platform::ResetForTesting();
        engine::Resources::SetRoot("");
    }

    // The relative name lands in the test's own folder. The temporary stream closes at the end of
    // the statement, so the file is complete before InitInstance reads it, and a second call
    // replaces the first text.
    static void WriteLocalOverride(const std::string& text) { std::ofstream("appConfig.json") << text; }

    std::filesystem::path previous;
    std::filesystem::path folder;
};

}  // namespace

TEST_F(AppConfigTest, DefaultsHoldUntilOverwritten)
{
    const AppConfig& config = AppConfig::Instance();
    EXPECT_FALSE(config.LoginAddr.has_value());
    EXPECT_FALSE(config.UpdateConfigURL.has_value());
    EXPECT_FALSE(config.UpdateABURL.has_value());
    EXPECT_EQ(config.ConfigsPath, "..\\configs\\export\\json");
    // For these three only the presence of a default is checked, not its value.
    EXPECT_TRUE(config.GameWebSite.has_value());
    EXPECT_TRUE(config.ABPath.has_value());
    EXPECT_TRUE(config.HotFixPath.has_value());
}

TEST_F(AppConfigTest, WithoutPackagedSettingsTheDefaultsStayAndAnErrorIsLogged)
{
    // Replaces the root set by SetUp with one that yields no settings.
    engine::Resources::SetRoot(kFixtures + "/nowhere");
    engine::LogCapture log;
    AppConfig::InitInstance();
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"InitAppConfig failed! [Resources/appConfig]"});
    EXPECT_TRUE(log.Texts(LogLevel::Info).empty());
    EXPECT_FALSE(AppConfig::Instance().UpdateConfigURL.has_value());
}

TEST_F(AppConfigTest, EachPlatformReadsItsOwnPackagedSettings)
{
    struct Case {
        RuntimePlatform platform;
        std::string resource;
        std::string url;
    };
    const std::vector<Case> cases{
        {RuntimePlatform::WindowsPlayer, "appConfig-win", "http://updates.test/win/"},
        {RuntimePlatform::Android, "appConfig-android", "http://updates.test/android/"},
        {RuntimePlatform::IPhonePlayer, "appConfig-ios", "http://updates.test/ios/"},
        {RuntimePlatform::Other, "appConfig", "http://updates.test/other/"},
    };
    for (const Case& c : cases) {
        // Starts each case from the defaults, so a URL left by the previous platform cannot
        // satisfy the check.
        AppConfig::ResetForTesting();
        engine::Platform::SetCurrentForTesting(c.platform);
        engine::LogCapture log;
        AppConfig::InitInstance();
        // Comparing the whole list also proves that nothing else was logged at this level, such as
        // a local override.
        EXPECT_EQ(log.Texts(LogLevel::Info),
                  std::vector<std::string>{"InitAppConfig! [Resources/" + c.resource + "]"});
        EXPECT_EQ(AppConfig::Instance().UpdateConfigURL, c.url) << c.resource;
    }
}

TEST_F(AppConfigTest, SettingsNamingOneMemberLeaveTheOthersAtTheirDefaults)
{
    // "appConfig-android" names UpdateConfigURL and sets ConfigsPath to null.
    engine::Platform::SetCurrentForTesting(RuntimePlatform::Android);
    // Copied before loading, so the later check compares with the real default without spelling it
    // out here.
    const std::optional<std::string> site = AppConfig::Instance().GameWebSite;
    AppConfig::InitInstance();
    const AppConfig& config = AppConfig::Instance();
    EXPECT_EQ(config.UpdateConfigURL, "http://updates.test/android/");
    EXPECT_FALSE(config.LoginAddr.has_value());
    EXPECT_FALSE(config.UpdateABURL.has_value());
    EXPECT_EQ(config.GameWebSite, site);
    // A null in the settings leaves the default in place instead of clearing the member.
    EXPECT_EQ(config.ConfigsPath, "..\\configs\\export\\json");
}

TEST_F(AppConfigTest, TheLocalFileWinsOnTheWindowsPlayerOnly)
{
    WriteLocalOverride(R"({"LoginAddr": "login-local", "UpdateABURL": "ab-local"})");

    engine::Platform::SetCurrentForTesting(RuntimePlatform::WindowsPlayer);
    engine::LogCapture log;
    AppConfig::InitInstance();
    // The order of the messages matters: the packaged settings load first and the local file is
    // laid over them.
    EXPECT_EQ(log.Texts(LogLevel::Info), (std::vector<std::string>{"InitAppConfig! [Resources/appConfig-win]",
                                                                   "OverwriteAppConfig [./appConfig.json]"}));
    const AppConfig& config = AppConfig::Instance();
    EXPECT_EQ(config.LoginAddr, "login-local");
    EXPECT_EQ(config.UpdateABURL, "ab-local");
    // The local file does not name this member or the next, so both keep their packaged values;
    // the override works member by member.
    EXPECT_EQ(config.GameWebSite, "site-win");
    EXPECT_EQ(config.UpdateConfigURL, "http://updates.test/win/");

    // The local file is still in the working folder during these passes, so the platform alone
    // decides that it is ignored.
    for (RuntimePlatform platform :
         {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer, RuntimePlatform::Other}) {
        AppConfig::ResetForTesting();
        engine::Platform::SetCurrentForTesting(platform);
        // The capture is shared with the Windows pass and between platforms; without clearing it
        // the count below would include earlier messages.
        log.Clear();
        AppConfig::InitInstance();
        EXPECT_FALSE(AppConfig::Instance().LoginAddr.has_value());
        // The single message is the one for the packaged settings.
        EXPECT_EQ(log.Texts(LogLevel::Info).size(), 1u);
    }
}

TEST_F(AppConfigTest, MissingLocalFileIsNotReportedAndEmptySettingsChangeNothing)
{
    engine::Platform::SetCurrentForTesting(RuntimePlatform::WindowsPlayer);
    engine::Resources::SetRoot(kFixtures + "/nowhere");
    engine::LogCapture log;
    AppConfig::InitInstance();
    // Entries of all levels are counted: the failed packaged settings account for the one, so the
    // absent local file added none.
    EXPECT_EQ(log.Entries().size(), 1u);

    engine::Platform::SetCurrentForTesting(RuntimePlatform::Other);
    // Empty settings count as a successful load, with the usual message and no error, yet set no
    // member.
    engine::Resources::SetRoot(kFixtures + "/empty");
    log.Clear();
    AppConfig::InitInstance();
    EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"InitAppConfig! [Resources/appConfig]"});
    EXPECT_FALSE(AppConfig::Instance().UpdateConfigURL.has_value());
}

TEST_F(AppConfigTest, MalformedSettingsAreLoggedAndChangeNothing)
{
    // Not JSON, not an object, and a member of the wrong kind after a good one (which must not
    // stay applied either).
    for (const std::string& text :
         {std::string("{\"LoginAddr\": "), std::string("[1, 2]"),
          std::string(R"({"UpdateConfigURL": "http://half.test/", "LoginAddr": 5})")}) {
        // Names the text in a failure message, since the same checks run for all three.
        SCOPED_TRACE(text);
        AppConfig::ResetForTesting();
        // Succeeds when the folder is already there from an earlier pass, and the stream below
        // then overwrites the file.
        std::filesystem::create_directories("packaged");
        std::ofstream("packaged/appConfig.json") << text;
        engine::Resources::SetRoot((folder / "packaged").string());
        engine::Platform::SetCurrentForTesting(RuntimePlatform::Other);
        engine::LogCapture log;
        EXPECT_NO_THROW(AppConfig::InitInstance());
        EXPECT_EQ(log.Texts(LogLevel::Error),
                  std::vector<std::string>{"InitAppConfig failed! [Resources/appConfig]"});
        // The third text gives a valid UpdateConfigURL before the bad LoginAddr, so applying
        // members one at a time would show up here.
        EXPECT_FALSE(AppConfig::Instance().UpdateConfigURL.has_value());
        EXPECT_FALSE(AppConfig::Instance().LoginAddr.has_value());

        // The Windows player's local file the same way; the packaged settings stay in force.
        AppConfig::ResetForTesting();
        // With good packaged settings back in place, the one expected error can only come from the
        // local file.
        engine::Resources::SetRoot(kFixtures + "/resources");
        engine::Platform::SetCurrentForTesting(RuntimePlatform::WindowsPlayer);
        WriteLocalOverride(text);
        log.Clear();
        EXPECT_NO_THROW(AppConfig::InitInstance());
        EXPECT_EQ(log.Texts(LogLevel::Error),
                  std::vector<std::string>{"OverwriteAppConfig failed! [./appConfig.json]"});
        // The third text names this member too, so a half-applied local file would have replaced
        // the packaged value.
        EXPECT_EQ(AppConfig::Instance().UpdateConfigURL, "http://updates.test/win/");
        std::filesystem::remove("appConfig.json");
    }
}

TEST_F(AppConfigTest, ACommandLineFileWinsForTheMembersItNamesOnEveryPlatform)
{
    std::ofstream("point-elsewhere.json") << R"({"UpdateConfigURL": "http://127.0.0.1:8765/"})";
    // Both files name UpdateConfigURL, so its final value shows which one wins, while LoginAddr
    // comes from the local file alone.
    WriteLocalOverride(R"({"LoginAddr": "login-local", "UpdateConfigURL": "http://local.test/"})");
    const std::string file = (folder / "point-elsewhere.json").string();
    for (RuntimePlatform platform : {RuntimePlatform::WindowsPlayer, RuntimePlatform::Other}) {
        AppConfig::ResetForTesting();
        engine::Platform::SetCurrentForTesting(platform);
        // Set before InitInstance, which loads the file: the capture made afterwards still sees
        // its message.
        AppConfig::SetCommandLineFile(file);
        // Read before loading, as the expected value for the platform whose packaged settings do
        // not name this member.
        const std::optional<std::string> defaultSite = AppConfig::Instance().GameWebSite;
        engine::LogCapture log;
        AppConfig::InitInstance();
        const AppConfig& config = AppConfig::Instance();
        EXPECT_EQ(config.UpdateConfigURL, "http://127.0.0.1:8765/");
        // The download address is built from the overridden setting, so the command-line file
        // redirects updates as well.
        EXPECT_EQ(ConfigUpdater::DownloadBase(), "http://127.0.0.1:8765/lotusreach/1.0.0");
        // Being the last message shows that the command-line file is applied after the packaged
        // settings and the local file.
        EXPECT_EQ(log.Texts(LogLevel::Info).back(), "OverwriteAppConfig [" + file + "]");
        // Everything else is as the packaged settings (and the local file) left it.
        const bool windows = platform == RuntimePlatform::WindowsPlayer;
        // Only the Windows player reads the local file, so elsewhere the member stays absent even
        // with a command-line file.
        EXPECT_EQ(config.LoginAddr, windows ? std::optional<std::string>("login-local") : std::nullopt);
        EXPECT_EQ(config.GameWebSite, windows ? std::optional<std::string>("site-win") : defaultSite);
        EXPECT_EQ(config.ConfigsPath, "..\\configs\\export\\json");
    }
    // An absent result means that the file can be used; otherwise a problem is returned.
    EXPECT_EQ(AppConfig::CheckSettingsFile(file), std::nullopt);
}

TEST_F(AppConfigTest, AnUnusableCommandLineFileIsReported)
{
    std::ofstream("broken.json") << R"({"UpdateConfigURL": )";
    std::ofstream("empty.json") << "";
    // A missing file and cut-off JSON are both problems, whereas an empty file is accepted, in
    // line with empty packaged settings.
    EXPECT_NE(AppConfig::CheckSettingsFile("missing.json"), std::nullopt);
    EXPECT_NE(AppConfig::CheckSettingsFile("broken.json"), std::nullopt);
    EXPECT_EQ(AppConfig::CheckSettingsFile("empty.json"), std::nullopt);

    AppConfig::SetCommandLineFile("missing.json");
    engine::LogCapture log;
    AppConfig::InitInstance();
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"OverwriteAppConfig failed! [missing.json]"});
    // The failed file leaves the packaged settings in force. No platform is set in this test, so
    // the expected value holds where the running one counts as RuntimePlatform::Other.
    EXPECT_EQ(AppConfig::Instance().UpdateConfigURL, "http://updates.test/other/");
}

TEST_F(AppConfigTest, TheDevelopmentProviderReadsTheConfigsPathSetting)
{
    std::filesystem::create_directories("loose");
    std::ofstream("loose/textConfig.txt") << "a:b\n";
    // "loose" is relative and so resolves against the test's working folder.
    WriteLocalOverride(R"({"ConfigsPath": "loose", "HotFixPath": ""})");
    // Needed because the local file that carries ConfigsPath is read on this platform only.
    engine::Platform::SetCurrentForTesting(RuntimePlatform::WindowsPlayer);
    engine::LogCapture log;
    AppConfig::InitInstance();
    // Made after InitInstance, so the setting is in place whether the provider reads it on
    // construction or on each call.
    const ConfigsFileProviderForPC provider;
    // The text comes back unchanged, with its line feed.
    EXPECT_EQ(provider.TryGetFileText("textConfig.txt"), "a:b\n");
    EXPECT_FALSE(provider.TryGetFileText("missing.txt").has_value());
    // The file does exist under ConfigsPath, so with an empty HotFixPath the hot-fix lookup does
    // not fall back to that folder.
    EXPECT_FALSE(provider.TryGetHotFixScriptFileData("textConfig.txt").has_value());
}

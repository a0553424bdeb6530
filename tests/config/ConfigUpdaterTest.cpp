// The configuration downloader without a network: the status step, the pass without an update
// address, the file-name rule for MD5 texts, the label, the layout settings, and a package
// found in the data folder or among the packaged resources.
#include <gtest/gtest.h>

#include "config/GameVersion.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetComponents.h"
#include "tests/config/UpdaterFixture.h"

using engine::LogLevel;
using updaterfixture::ConfigSnapshot;
using updaterfixture::Status;
using updaterfixture::UpdaterTest;

namespace {

int Value(Status status)
{
    return static_cast<int>(status);
}

// The status after one step from `value`, for the values that start no stage.
int ExpectedStep(int value)
{
    if (value == 0 || value == 30 || value == 85) {
        return value;
    }
    if (value == 86) {
        return 0;
    }
    return (value + 1) % 256;
}

}  // namespace

TEST_F(UpdaterTest, EachStepMovesTheCounterAsTheTableSays)
{
    driver.Step();  // the updater's Start
    for (int value = 0; value <= 255; ++value) {
        if (value == 1 || value == 35) {
            continue;  // these start a stage (below)
        }
        updater->SetStatus(static_cast<Status>(value));
        driver.Step();
        EXPECT_EQ(Value(updater->CurrentStatus()), ExpectedStep(value)) << "from " << value;
    }
}

TEST_F(UpdaterTest, WithoutAnAddressAPassEndsAtOnceAndLoadsNothing)
{
    engine::LogCapture log;
    driver.Step();
    updater->StartUpdate();
    EXPECT_EQ(updater->CurrentStatus(), Status::DownloadConfigMD5Start);
    // The MD5 stage sets 31 at once; the package stage starts on the fifth step after that.
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        driver.Step();
        seen.push_back(Value(updater->CurrentStatus()));
    }
    EXPECT_EQ(seen, (std::vector<int>{31, 32, 33, 34, 35, 86, 0}));
    EXPECT_FALSE(updater->ConfigBinMD5().has_value());
    EXPECT_FALSE(updater->ConfigBinFile().has_value());
    EXPECT_EQ(ConfigSnapshot::Take(), before);
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"更新config成功"});
    EXPECT_TRUE(DataFiles().empty());
}

TEST_F(UpdaterTest, AnEmptyAddressMakesNoDownloadEither)
{
    SetUpdateConfigURL("");
    EXPECT_FALSE(ConfigUpdater::DownloadBase().has_value());
    EXPECT_EQ(RunPass(), Status::unknow);
    EXPECT_EQ(engine::HttpClient::Instance().InFlight(), 0);
    EXPECT_EQ(ConfigSnapshot::Take(), before);
}

TEST_F(UpdaterTest, TheAddressIsTheSettingThenTheApplicationAndItsVersion)
{
    SetUpdateConfigURL("http://127.0.0.1:8080/cfg/");
    EXPECT_EQ(ConfigUpdater::DownloadBase(), "http://127.0.0.1:8080/cfg/lotusreach/1.0.0");
    SetUpdateConfigURL("http://127.0.0.1:8080");
    EXPECT_EQ(ConfigUpdater::DownloadBase(), "http://127.0.0.1:8080lotusreach/1.0.0");
}

TEST(ConfigUpdaterNames, OnlyPlainNamesServeAsFileNames)
{
    const struct {
        std::string text;
        bool plain;
    } cases[] = {
        {"0123456789abcdef0123456789abcdef", true},
        {"0123456789ABCDEF0123456789ABCDEF", true},
        {"a.b", true},
        {"...", true},
        {"release-2_b+c~", true},
        {std::string(ConfigUpdater::kMaxNameBytes, 'a'), true},
        {std::string(ConfigUpdater::kMaxNameBytes + 1, 'a'), false},
        {std::string(250, 'a'), false},  // its temporary file's name would pass 255 bytes
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"/abc", false},
        {"a\\b", false},
        {"..\\x", false},
        {std::string("..\0x", 4), false},
        {std::string("abc\0", 4), false},
        // No line ends, spaces, terminal escapes or bytes that are no ASCII text.
        {"abc\n", false},
        {"abc\r", false},
        {"a b", false},
        {"\x1b[2Jabc", false},
        {"abc\x7f", false},
        {"\xe9\x85\x8d\xe7\xbd\xae", false},
        {"\xff\xfe", false},
        // The game's own files in the data folder, and names that look like a temporary file.
        {"settings.json", false},
        {"Settings.JSON", false},
        {"settings.json.lock", false},
        {"lotusreach.log", false},
        {"history.json", false},
        {"achievements.json.corrupt", false},
        {"life.json", false},
        {"lotusreach-prev.log", false},
        {"LotusReach.log.1", false},
        {"lotusreach-1.0.1", true},
        {"settings.json5", true},
        {"abc.tmp-123", false},
        {"abc.TMP-x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConfigUpdater::IsPlainFileName(c.text), c.plain) << ConfigUpdater::ForLog(c.text);
    }
}

TEST(ConfigUpdaterNames, LogsShowAShortPrefixOfPrintableText)
{
    EXPECT_EQ(ConfigUpdater::ForLog("plain text"), "plain text");
    EXPECT_EQ(ConfigUpdater::ForLog("\x1b]0;x\x07\n\\"), "\\x1b]0;x\\x07\\x0a\\x5c");
    EXPECT_EQ(ConfigUpdater::ForLog("\xe9\x85\x8d"), "\\xe9\\x85\\x8d");
    const std::string shown = ConfigUpdater::ForLog(std::string(1 << 20, 'z'));
    EXPECT_EQ(shown, std::string(ConfigUpdater::kLogPrefixBytes, 'z') + "... (1048576 bytes)");
    EXPECT_EQ(ConfigUpdater::ForLog("abcdef", 3), "abc... (6 bytes)");
}

TEST_F(UpdaterTest, TemporaryPackageFilesOfDeadWritersAreSweptAtStart)
{
    // 999999998 is above any process id; process 1 always runs.
    const std::string md5 = "0123456789abcdef0123456789abcdef";
    for (const std::string& name :
         std::vector<std::string>{md5 + ".tmp-999999998", md5 + ".tmp-1", "release-2.tmp-999999998",
                                  "settings.json.tmp-999999998", md5, "notes.txt"}) {
        std::ofstream(dataFolder / name) << "x";
    }
    driver.Step();  // the updater's Start
    const std::map<std::string, std::string> left = DataFiles();
    std::vector<std::string> names;
    for (const auto& [name, content] : left) {
        names.push_back(name);
    }
    // The settings store sweeps its own temporary files.
    EXPECT_EQ(names,
              (std::vector<std::string>{md5, md5 + ".tmp-1", "notes.txt", "settings.json.tmp-999999998"}));
}

TEST_F(UpdaterTest, TheLabelShowsTheVersionBeforeTheFirstFrame)
{
    engine::GameObject* label = engine::GameObject::Create("Version");
    updater->mEngineVersion = label->AddComponent<engine::Text>();
    driver.Step();
    EXPECT_EQ(updater->mEngineVersion->GetText(), "版本 1.0.0");
    EXPECT_EQ(std::string(GameVersion::engineVersion), "1.0.0");
}

TEST_F(UpdaterTest, ALayoutPlacesItWithItsLabelAndTimeouts)
{
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    engine::WidgetComponents::Register(registry);
    ConfigUpdater::Register(registry);
    driver.LoadText(R"({"objects": [{"name": "Root", "components": [{"type": "ConfigUpdater", "settings": {
        "mEngineVersion": "Root/Version", "connectTimeout": 2.5, "timeout": 7}}],
        "children": [{"name": "Version", "components": [{"type": "Text"}]}]}]})");
    auto* placed = engine::Scene::Instance().Find("Root")->GetComponent<ConfigUpdater>();
    ASSERT_NE(placed, nullptr);
    EXPECT_FLOAT_EQ(placed->connectTimeout, 2.5f);
    EXPECT_FLOAT_EQ(placed->timeout, 7.0f);
    driver.Step();
    EXPECT_EQ(engine::Scene::Instance().Find("Root/Version")->GetComponent<engine::Text>()->GetText(),
              "版本 1.0.0");
}

TEST_F(UpdaterTest, ItAsksForFramesWhileTheCounterClimbsAndForNoneWhenIdleOrParked)
{
    // A frame loop that sleeps when no routine waits (the window's) learns it from here.
    engine::Scene& scene = engine::Scene::Instance();
    driver.Step();
    EXPECT_FALSE(scene.NextWake().has_value());
    updater->SetStatus(Status::DownloadConfigMD5Start);  // what the start screen does
    EXPECT_EQ(scene.NextWake(), 0.0);
    int frames = 0;
    while (updater->CurrentStatus() != Status::unknow && frames < 100) {
        EXPECT_EQ(scene.NextWake(), 0.0) << "at " << Value(updater->CurrentStatus());
        driver.Step();
        ++frames;
    }
    EXPECT_EQ(updater->CurrentStatus(), Status::unknow);
    EXPECT_FALSE(scene.NextWake().has_value());

    // Parked with nothing in flight: no frames asked for; a counter set while the object was
    // inactive climbs once it is active again.
    updater->SetStatus(Status::DownloadConfigBinWait);
    driver.Step();
    EXPECT_FALSE(scene.NextWake().has_value());
    updater->GetGameObject().SetActive(false);
    updater->SetStatus(static_cast<Status>(40));
    updater->GetGameObject().SetActive(true);
    EXPECT_EQ(scene.NextWake(), 0.0);
}

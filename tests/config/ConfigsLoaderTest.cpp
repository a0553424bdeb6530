// The load sequence: choosing the source, skipping an unchanged source, merging the text table
// while replacing the data tables, the package provider's lifetime, and loading one folder or
// one package alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "config/ConfigsFileProviderForBin.h"
#include "config/ConfigsFileProviderForFolder.h"
#include "config/ConfigsFileProviderForPC.h"
#include "config/ConfigsFileProviderForResources.h"
#include "config/ConfigsLoader.h"
#include "config/GAMECFG.h"
#include "config/StringConfig.h"
#include "config/tables/EventTmpl.h"
#include "config/tables/RoleState.h"
#include "config/tables/RoleTalent.h"
#include "config/tables/SurName.h"
#include "core/ChatFilterConfig.h"
#include "engine/services/FileSystem.h"
#include "engine/services/Resources.h"
#include "tests/config/FixtureProvider.h"
#include "tests/config/PackageFixture.h"

using namespace config::export_::excel;
using kiln::CoreModule::ChatFilterConfig;

namespace {

const std::string kFixtures = std::string(LOTUS_SOURCE_DIR) + "/tests/config/fixtures";

// Ids come out in the table's iteration order, so comparing them with a vector checks the order of
// the rows as well as which rows are present.
std::vector<int32_t> EventIds()
{
    std::vector<int32_t> ids;
    for (const auto& row : EventTmpl::configs) {
        ids.push_back(row->id);
    }
    return ids;
}

// Whether the chat filter masks `word`.
bool Masks(const std::string& word)
{
    const std::vector<int16_t> masked = ChatFilterConfig::FilterToUnicode(word);
    // The empty check has to come first, because an empty result has no element 0 to read. Only
    // the first unit is examined, so the probe suits words that are filter entries from their
    // first character on.
    return !masked.empty() && masked[0] == u'*';
}

// The loader is one instance per process and the tables, texts and tunables are static, so state
// would leak from test to test. SetUp and TearDown therefore both reset it, and each test gets a
// scratch folder of its own.
class ConfigsLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs of the test program apart, and the test name keeps
        // tests within one run apart.
        folder = std::filesystem::temp_directory_path() /
                 ("configsloader-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        engine::Resources::SetRoot(kFixtures + "/resources");
        Loader().ResetForTesting();
        // The callback captures this fixture, so it must be taken out again in TearDown. Counting
        // its calls shows how many loads ran through to the end.
        Loader().SetRebuildEventGroups([this] { ++rebuilds; });
        // Texts are merged by an ordinary load, so keys left by an earlier test would still be
        // found unless they are cleared here.
        StringConfig::Clear();
        GAMECFG::ResetToDefaults();
    }

    void TearDown() override
    {
        // The loader outlives the fixture, and the installed callback would otherwise keep a
        // pointer to a destroyed object.
        Loader().SetRebuildEventGroups(nullptr);
        Loader().ResetForTesting();
        engine::Resources::SetRoot("");
        StringConfig::Clear();
        GAMECFG::ResetToDefaults();
        std::filesystem::remove_all(folder);
    }

    static ConfigsLoader& Loader() { return ConfigsLoader::Instance(); }

    // Writes a package of (entry name, content) pairs and returns its path.
    std::string WritePackage(const std::string& name,
                             const std::vector<std::pair<std::string, std::string>>& files)
    {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
        for (const auto& [entry, content] : files) {
            // Each content is compressed on its own into a data area, which the package then
            // stores under the entry name.
            entries.emplace_back(entry, packagefixture::CompressedArea(content));
        }
        const std::string path = (folder / name).string();
        // EXPECT is used because the fatal ASSERT macros return without a value and cannot be used
        // in a function that returns a string.
        EXPECT_TRUE(engine::FileSystem::WriteAllBytes(path, packagefixture::Package(entries)));
        return path;
    }

    // Several tests depend on what this package leaves out: it has no RoleState table, and its
    // GAMECFG.json does not name trade_tax. The key "shared" is also in the packaged resources,
    // while "package_only" is not.
    std::string GoodPackage()
    {
        return WritePackage("good.bin", {{"EventTmpl.json", R"({"data": [{"id": 30}, {"id": 31}]})"},
                                         {"textConfig.txt", "shared:package\npackage_only:new\n"},
                                         {"GAMECFG.json", R"({"skill_gcd": 4})"},
                                         {"textFilter.txt", "binword\n"}});
    }

    std::filesystem::path folder;
    int rebuilds = 0;
};

}  // namespace

// A load records the version of its source, and a later load that finds the same version returns
// without reading anything. The version is absent until the first load.
TEST_F(ConfigsLoaderTest, LoadsThePackagedResourcesOnceWhileTheSourceIsUnchanged)
{
    // Addresses are compared, so this proves that the very same provider object is chosen while no
    // package is installed.
    EXPECT_EQ(&Loader().GetFileProvider(), &Loader().FileProviderForResources());
    EXPECT_FALSE(Loader().ConfigVersion().has_value());

    Loader().LoadAllConfigs();
    EXPECT_EQ(Loader().ConfigVersion(), "ConfigsFileProviderForResources");
    EXPECT_EQ(EventIds(), std::vector<int32_t>{1});
    EXPECT_EQ(StringConfig::GetValue("shared"), "resources");
    EXPECT_EQ(GAMECFG::Instance().trade_tax, 6);
    EXPECT_TRUE(Masks("packagedword"));
    EXPECT_EQ(rebuilds, 1);

    // The extra row is a marker. A second real load would replace the table and leave {1}, so
    // finding {1, 2} shows that the table was not touched.
    EventTmpl::AddConfigsByJson(R"({"data": [{"id": 2}]})");
    Loader().LoadAllConfigs();
    EXPECT_EQ(EventIds(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(rebuilds, 1);
}

// Data tables are replaced by a new source, while texts, tunables and the word filter keep what
// the new source does not mention. The resources are loaded first so that there is something to
// keep.
TEST_F(ConfigsLoaderTest, APackageReplacesTheTablesAndMergesTheTextTable)
{
    Loader().LoadAllConfigs();
    // 11 is neither the default of 5 nor the 6 that the resources set, so finding it later rules
    // out both a reset and a reread of the resources.
    GAMECFG::Instance().trade_tax = 11;
    Loader().InitFileProviderForBin(GoodPackage(), "md5-a");
    ASSERT_NE(Loader().FileProviderForBin(), nullptr);
    EXPECT_EQ(&Loader().GetFileProvider(), Loader().FileProviderForBin());

    Loader().LoadAllConfigs();
    EXPECT_EQ(Loader().ConfigVersion(), "md5-a");
    EXPECT_EQ(EventIds(), (std::vector<int32_t>{30, 31}));
    // A table the package lacks is empty; a text key it lacks keeps its old value.
    EXPECT_TRUE(RoleState::IsConfigsEmpty());
    EXPECT_EQ(StringConfig::GetValue("shared"), "package");
    EXPECT_EQ(StringConfig::GetValue("resources_only"), "stays");
    EXPECT_EQ(StringConfig::GetValue("package_only"), "new");
    // GAMECFG.json names skill_gcd only.
    EXPECT_FLOAT_EQ(GAMECFG::Instance().skill_gcd, 4.0f);
    EXPECT_EQ(GAMECFG::Instance().trade_tax, 11);
    // The word list adds to the filter.
    EXPECT_TRUE(Masks("binword"));
    EXPECT_TRUE(Masks("packagedword"));
    // One rebuild belongs to the resources load and one to the package load.
    EXPECT_EQ(rebuilds, 2);
}

// Installing is skipped when both path and version match the installed package, and the following
// load is skipped because the version is unchanged.
TEST_F(ConfigsLoaderTest, TheSamePackageAndVersionKeepTheProviderWithoutRereading)
{
    const std::string path = GoodPackage();
    Loader().InitFileProviderForBin(path, "md5-a");
    const ConfigsFileProviderForBin* installed = Loader().FileProviderForBin();
    Loader().LoadAllConfigs();

    // With the file gone, any attempt to read it again would throw, as a missing package does, so
    // the second installation has to return before it opens the file.
    std::filesystem::remove(path);
    Loader().InitFileProviderForBin(path, "md5-a");
    EXPECT_EQ(Loader().FileProviderForBin(), installed);
    Loader().LoadAllConfigs();
    EXPECT_EQ(rebuilds, 1);
}

// The path stays the same here and only the version string differs, which is enough to have the
// file read again and the tables reloaded.
TEST_F(ConfigsLoaderTest, ANewVersionOfTheSameFileIsReadAgainAndReloaded)
{
    const std::string path = GoodPackage();
    Loader().InitFileProviderForBin(path, "md5-a");
    Loader().LoadAllConfigs();
    EventTmpl::AddConfigsByJson(R"({"data": [{"id": 99}]})");

    // Using the same name overwrites the file behind the path. The table goes from {30, 31, 99} to
    // {40}, so neither the old package's rows nor the marker row survive.
    WritePackage("good.bin", {{"EventTmpl.json", R"({"data": [{"id": 40}]})"}});
    Loader().InitFileProviderForBin(path, "md5-b");
    EXPECT_EQ(Loader().FileProviderForBin()->configVersion, "md5-b");
    Loader().LoadAllConfigs();
    EXPECT_EQ(EventIds(), std::vector<int32_t>{40});
    EXPECT_EQ(rebuilds, 2);
}

// A new provider takes the old one's place only after its package has been read. Both ways to
// fail, a missing file and damaged content, throw and leave the installed provider at the same
// address.
TEST_F(ConfigsLoaderTest, AnUnreadablePackageLeavesThePreviousProvider)
{
    const std::string path = GoodPackage();
    Loader().InitFileProviderForBin(path, "md5-a");
    const ConfigsFileProviderForBin* installed = Loader().FileProviderForBin();

    EXPECT_THROW(Loader().InitFileProviderForBin((folder / "missing.bin").string(), "md5-b"),
                 std::runtime_error);
    const std::string damaged = WritePackage("damaged.bin", {});
    // The whole package is overwritten with one byte; WritePackage was called just to obtain a
    // path inside the scratch folder.
    engine::FileSystem::WriteAllText(damaged, "\xff");
    EXPECT_THROW(Loader().InitFileProviderForBin(damaged, "md5-c"), std::runtime_error);
    EXPECT_EQ(Loader().FileProviderForBin(), installed);
}

// Tables load one after another without rollback. RoleTalent comes before EventTmpl and keeps its
// row, SurName comes after it and is never reached, and the rebuild callback does not run.
TEST_F(ConfigsLoaderTest, AFailingStepStopsTheLoadAndTheSameSourceIsNotTriedAgain)
{
    // The EventTmpl text ends inside its array, so parsing it throws in the middle of the load
    // sequence.
    Loader().InitFileProviderForBin(
        WritePackage("broken.bin", {{"RoleTalent.json", R"({"data": [{"id": 5}]})"},
                                    {"EventTmpl.json", R"({"data": [)"},
                                    {"SurName.json", R"({"data": [{"surName": "李"}]})"}}),
        "md5-broken");
    EXPECT_THROW(Loader().LoadAllConfigs(), std::runtime_error);
    EXPECT_EQ(RoleTalent::configs.size(), 1u);
    EXPECT_TRUE(SurName::IsConfigsEmpty());
    EXPECT_EQ(rebuilds, 0);

    // The version is recorded although the load failed, so the second call sees an unchanged
    // source and returns quietly. The tables stay half loaded until a source with another version
    // is installed.
    EXPECT_NO_THROW(Loader().LoadAllConfigs());
    EXPECT_EQ(Loader().ConfigVersion(), "md5-broken");
}

// A table lookup takes the bare table name, while text and script lookups in a package take the
// full entry name with its extension. A name of the wrong kind gives an absent value, not an
// exception.
TEST_F(ConfigsLoaderTest, ProvidersMapFileNamesToTheirOwnPlaces)
{
    const std::string path = GoodPackage();
    const ConfigsFileProviderForBin bin(path, "md5");
    EXPECT_EQ(bin.GetJsonFile("EventTmpl"), R"({"data": [{"id": 30}, {"id": 31}]})");
    EXPECT_FALSE(bin.GetJsonFile("EventTmpl.json").has_value());
    EXPECT_EQ(bin.TryGetFileText("textConfig.txt"), "shared:package\npackage_only:new\n");
    EXPECT_FALSE(bin.TryGetFileText("textConfig").has_value());
    EXPECT_EQ(bin.TryGetHotFixScriptFileData("textFilter.txt"), packagefixture::Bytes("binword\n"));

    const ConfigsFileProviderForResources& resources = Loader().FileProviderForResources();
    EXPECT_EQ(resources.GetJsonFile("EventTmpl"), engine::Resources::LoadText("configs/EventTmpl"));
    EXPECT_EQ(resources.TryGetFileText("textConfig.txt"), engine::Resources::LoadText("configs/textConfig"));
    // Folders in the requested name are dropped, so this reaches the same resource as plain
    // "textConfig.txt".
    EXPECT_EQ(resources.TryGetFileText("some/folder/textConfig.txt"),
              engine::Resources::LoadText("configs/textConfig"));
    EXPECT_FALSE(resources.TryGetFileText("absent.txt").has_value());
    EXPECT_EQ(resources.GetConfigVersionInfo(), "ConfigsFileProviderForResources");
}

// For "a/b/c.json" the part up to the last separator goes first, leaving "c.json", and then the
// text from the last dot on, leaving "c". Both slash kinds separate folders. The only dot of
// ".hidden" is its first character, so nothing remains.
TEST_F(ConfigsLoaderTest, ResourceNamesDropTheFolderAndTheLastExtension)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"textConfig.txt", "textConfig"},
        {"EventTmpl", "EventTmpl"},
        {"a/b/c.json", "c"},
        {"a\\b.txt", "b"},
        {"archive.tar.gz", "archive.tar"},
        {".hidden", ""},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(ConfigsFileProviderForResources::FileNameWithoutExtension(name), expected) << name;
    }
}

// Script names keep their extension as part of the resource name, unlike text names: "Script.dll"
// is looked up as "Script_dll" under hotCode, stored on disk with the ending ".bytes".
TEST_F(ConfigsLoaderTest, HotFixResourcesTurnDotsIntoUnderscores)
{
    engine::Resources::SetRoot(folder.string());
    std::filesystem::create_directories(folder / "hotCode");
    engine::FileSystem::WriteAllText((folder / "hotCode" / "Script_dll.bytes").string(), "code");
    ConfigsFileProviderForResources resources;
    EXPECT_EQ(resources.TryGetHotFixScriptFileData("Script.dll"), packagefixture::Bytes("code"));
    EXPECT_FALSE(resources.TryGetHotFixScriptFileData("Other.dll").has_value());
}

// Loading one folder clears everything first, including the texts, tunables and word filter that
// an ordinary load would keep. The resources are loaded beforehand so that leftovers would show.
TEST_F(ConfigsLoaderTest, AFolderAloneReplacesEverything)
{
    Loader().LoadAllConfigs();
    // 3.0 is not a value expected after either folder load, so a tunable that was carried over
    // would be noticed.
    GAMECFG::Instance().skill_gcd = 3.0f;

    Loader().LoadAllConfigsFromFolder(kFixtures + "/first");
    EXPECT_EQ(EventIds(), (std::vector<int32_t>{7, 2, 9}));
    EXPECT_EQ(RoleState::configs.size(), 2u);
    EXPECT_EQ(StringConfig::GetValue("title"), "第一");
    EXPECT_FALSE(StringConfig::GetValue("resources_only").has_value());
    EXPECT_EQ(StringConfig::GetConstantName(3), "宗门");
    EXPECT_EQ(GAMECFG::Instance().trade_tax, 9);
    EXPECT_FLOAT_EQ(GAMECFG::Instance().skill_gcd, 1.0f);
    EXPECT_TRUE(Masks("badword"));
    EXPECT_FALSE(Masks("packagedword"));

    Loader().LoadAllConfigsFromFolder(kFixtures + "/second");
    EXPECT_EQ(EventIds(), std::vector<int32_t>{50});
    EXPECT_TRUE(RoleState::IsConfigsEmpty());
    EXPECT_EQ(StringConfig::GetValue("title"), "第二");
    EXPECT_FALSE(StringConfig::GetValue("only_first").has_value());
    // The first folder left 9 here, and the value is back at the default of 5.
    EXPECT_EQ(GAMECFG::Instance().trade_tax, 5);
    EXPECT_FLOAT_EQ(GAMECFG::Instance().skill_gcd, 2.5f);
    EXPECT_FALSE(Masks("badword"));
    // The ordinary load and the two folder loads each rebuild the event groups once.
    EXPECT_EQ(rebuilds, 3);

    EXPECT_THROW(Loader().LoadAllConfigsFromFolder(kFixtures + "/missing"), std::runtime_error);
}

// This is the same package as in the merging test with the opposite outcome: "resources_only" is
// gone, trade_tax returns to its default of 5 instead of the resources' 6, and the earlier filter
// word is no longer masked.
TEST_F(ConfigsLoaderTest, APackageAloneReplacesEverything)
{
    Loader().LoadAllConfigs();
    Loader().LoadAllConfigsFromPackage(GoodPackage());
    EXPECT_EQ(EventIds(), (std::vector<int32_t>{30, 31}));
    EXPECT_TRUE(RoleState::IsConfigsEmpty());
    EXPECT_EQ(StringConfig::GetValue("shared"), "package");
    EXPECT_FALSE(StringConfig::GetValue("resources_only").has_value());
    EXPECT_EQ(GAMECFG::Instance().trade_tax, 5);
    EXPECT_TRUE(Masks("binword"));
    EXPECT_FALSE(Masks("packagedword"));
    // The game's own source choice is untouched.
    EXPECT_EQ(Loader().FileProviderForBin(), nullptr);

    EXPECT_THROW(Loader().LoadAllConfigsFromPackage((folder / "missing.bin").string()), std::runtime_error);
}

// The same damaged table goes through three providers and the direct folder overload, and each
// must give the same repaired name instead of failing.
TEST_F(ConfigsLoaderTest, EverySourceReadsIllFormedUtf8AsTheReplacementCharacter)
{
    const std::string table = "{\"data\": [{\"surName\": \"李\\u0041\xFF\"}]}";
    const std::string expected = "李A\xEF\xBF\xBD";
    std::filesystem::create_directories(folder / "loose");
    std::filesystem::create_directories(folder / "res" / "configs");
    engine::FileSystem::WriteAllText((folder / "loose" / "SurName.json").string(), table);
    engine::FileSystem::WriteAllText((folder / "res" / "configs" / "SurName.json").string(), table);
    const ConfigsFileProviderForBin package(WritePackage("utf8.bin", {{"SurName.json", table}}), "md5");
    const ConfigsFileProviderForFolder loose((folder / "loose").string());
    engine::Resources::SetRoot((folder / "res").string());
    const ConfigsFileProviderForResources resources;
    const std::vector<std::pair<std::string, std::function<void()>>> sources{
        {"package", [&] { SurName::LoadConfigs(package); }},
        {"folder provider", [&] { SurName::LoadConfigs(loose); }},
        {"resources", [&] { SurName::LoadConfigs(resources); }},
        {"folder path", [&] { SurName::LoadConfigs((folder / "loose").string()); }},
    };
    for (const auto& [name, load] : sources) {
        // Loading from a provider without files empties the table, so a row left by the previous
        // source cannot satisfy the checks.
        SurName::LoadConfigs(FixtureProvider{});
        ASSERT_NO_THROW(load()) << name;
        ASSERT_EQ(SurName::configs.size(), 1u) << name;
        EXPECT_EQ((*SurName::configs.begin())->surName, expected) << name;
    }
    // The text table reads the same way from each source.
    engine::FileSystem::WriteAllText((folder / "loose" / "textConfig.txt").string(), "k:\xC3x\n");
    // C3 announces a two-byte character, but the x after it is no continuation byte. Only C3 is
    // replaced, and the x is kept.
    EXPECT_EQ(loose.TryGetFileText("textConfig.txt"), "k:\xEF\xBF\xBDx\n");
}

TEST_F(ConfigsLoaderTest, TheDevelopmentProviderUsesTheDefaultFoldersFromTheStart)
{
    // Nothing in this program uses the application settings: their defaults are still in force.
    const std::filesystem::path previous = std::filesystem::current_path();
    // The default folders are relative paths, so the working directory is moved into the scratch
    // folder to make them resolve there.
    std::filesystem::current_path(folder);
    const std::filesystem::path configs = folder / ConfigsFileProviderForPC::kDefaultConfigsPath;
    const std::filesystem::path hotFix = folder / ConfigsFileProviderForPC::kDefaultHotFixPath;
    std::filesystem::create_directories(configs);
    std::filesystem::create_directories(hotFix);
    engine::FileSystem::WriteAllText((configs / "EventTmpl.json").string(), R"({"data": [{"id": 8}]})");
    engine::FileSystem::WriteAllText((hotFix / "Script.dll").string(), "code");
    const ConfigsFileProviderForPC provider;
    EXPECT_EQ(provider.GetJsonFile("EventTmpl"), R"({"data": [{"id": 8}]})");
    EXPECT_EQ(provider.TryGetHotFixScriptFileData("Script.dll"), packagefixture::Bytes("code"));
    // The working directory must be restored before TearDown deletes the folder. The checks above
    // are non-fatal, so a failed one does not skip this line.
    std::filesystem::current_path(previous);
}

/*
 * Checks which configuration the simulator reads, by pointing the packaged resources at unreadable
 * files. SimConfigLoader::Load chooses the source and must run before LoadConfiguration, which
 * does the actual reading and returns the logged errors. An empty list therefore proves that the
 * broken files were not touched. ConfigsLoader is a shared instance, so the fixture resets it
 * around each test.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/ConfigsFileProviderForResources.h"
#include "config/ConfigsLoader.h"
#include "config/tables/RoleTalent.h"
#include "engine/scene/ErrorBoundary.h"
#include "engine/services/LogCapture.h"
#include "engine/services/Resources.h"
#include "events/GameEventHelper.h"
#include "tools/lotusreach-sim/SimConfigLoader.h"

namespace {

namespace fs = std::filesystem;

const std::string kFixture = std::string(LOTUS_SOURCE_DIR) + "/tests/tools/fixtures/sim";

// The packaged resources replaced by a copy whose configuration cannot be read: a load that
// touches it logs an error.
class SimConfigSource : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("lotus-sim-source-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "resources" / "configs");
        for (const std::string& file : ConfigsLoader::ExpectedFiles()) {
            std::ofstream(folder / "resources" / "configs" / file) << "{broken";
        }
        engine::Resources::SetRoot((folder / "resources").string());
        ConfigsLoader::Instance().ResetForTesting();
    }
    void TearDown() override
    {
        ConfigsLoader::Instance().ResetForTesting();
        // Ends the redirection before the folder it points to is deleted.
        engine::Resources::SetRoot("");
        fs::remove_all(folder);
    }

    // Loads the configuration as the simulator (and the game) does; the errors logged meanwhile.
    static std::vector<std::string> LoadConfiguration()
    {
        // Must exist before the load starts, or its errors would be missed.
        engine::LogCapture capture;
        engine::ErrorBoundary::Run("LoadAllConfigs", [] { GameEventHelper::LoadAllConfigs(); });
        return capture.Texts(engine::LogLevel::Error);
    }

    fs::path folder;
};

TEST_F(SimConfigSource, TheChosenFolderOrPackageIsAllTheLoadReads)
{
    const std::string package = (folder / "config.bin").string();
    // The paths are quoted for the shell, so they may contain spaces. A failed pack stops the test
    // at once, since the package pass needs its result.
    const std::string pack =
        std::string("'") + LOTUS_DATA_PATH + "' pack '" + kFixture + "' -o '" + package + "' >/dev/null";
    ASSERT_EQ(std::system(pack.c_str()), 0);
    SimOptions fromFolder;
    fromFolder.configsDir = kFixture;
    SimOptions fromPackage;
    fromPackage.packageFile = package;
    for (const SimOptions& options : {fromFolder, fromPackage}) {
        // Clears what the previous pass loaded; otherwise the package could pass on data read from
        // the folder.
        ConfigsLoader::Instance().ResetForTesting();
        ASSERT_EQ(SimConfigLoader::Load(options), std::nullopt);
        EXPECT_EQ(LoadConfiguration(), std::vector<std::string>{});
        // The fixture's own talent row, not the packaged one.
        const auto talent = config::export_::excel::RoleTalent::Find(3);
        ASSERT_TRUE(talent);
        EXPECT_EQ(talent->costMerit, 500);
    }
}

TEST_F(SimConfigSource, WithoutAChosenSourceThePackagedConfigurationIsRead)
{
    ASSERT_EQ(SimConfigLoader::Load(SimOptions{}), std::nullopt);
    // Here errors are the proof: they show that the load went to the broken packaged files.
    EXPECT_FALSE(LoadConfiguration().empty());
}

TEST_F(SimConfigSource, AMissingFolderOrUnreadablePackageIsRefused)
{
    SimOptions missingFolder;
    missingFolder.configsDir = (folder / "missing").string();
    SimOptions missingPackage;
    missingPackage.packageFile = (folder / "missing.bin").string();
    for (const SimOptions& options : {missingFolder, missingPackage}) {
        EXPECT_NE(SimConfigLoader::Load(options), std::nullopt);
        // Compares addresses: after a refusal the loader must still use its own resource provider,
        // not one for the missing source.
        EXPECT_EQ(&ConfigsLoader::Instance().GetFileProvider(),
                  &ConfigsLoader::Instance().FileProviderForResources());
    }
}

}  // namespace

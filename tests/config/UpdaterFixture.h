#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/AppConfig.h"
#include "config/ConfigFilePack.h"
#include "config/ConfigFileUnpack.h"
#include "config/ConfigUpdater.h"
#include "config/ConfigsLoader.h"
#include "config/GAMECFG.h"
#include "config/LZMAHelper.h"
#include "config/StringConfig.h"
#include "config/tables/EventTmpl.h"
#include "config/tables/SurName.h"
#include "engine/driver/SceneDriver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HttpClient.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileSystem.h"
#include "engine/services/LogCapture.h"
#include "engine/services/Resources.h"
#include "tests/config/PackageFixture.h"

// The configuration downloader on a "GameApp" object of a headless scene, with the packaged
// configuration loaded, a fresh persistent data folder of its own and the update address taken
// from the application settings.
namespace updaterfixture {

using Status = ConfigUpdater::Status;

inline std::string ResourcesFolder()
{
    return std::string(LOTUS_SOURCE_DIR) + "/resources";
}

// What the game runs on: enough to tell one configuration from another and to see that one is
// whole.
struct ConfigSnapshot {
    std::optional<std::string> version;
    std::int32_t tradeTax = 0;
    std::size_t events = 0;
    std::size_t surnames = 0;
    std::optional<std::string> updateText;

    static ConfigSnapshot Take()
    {
        using namespace config::export_::excel;
        return ConfigSnapshot{ConfigsLoader::Instance().ConfigVersion(), GAMECFG::Instance().trade_tax,
                              EventTmpl::configs.size(), SurName::configs.size(),
                              StringConfig::GetValue("Update_6")};
    }
    bool operator==(const ConfigSnapshot&) const = default;
};

// The packaged configuration as a package, with GAMECFG.json's trade_tax set to `tradeTax` so a
// load from it shows.
inline std::vector<std::uint8_t> ConfigPackage(int tradeTax)
{
    ConfigFilePack pack;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(ResourcesFolder() + "/configs")) {
        if (entry.is_regular_file() && entry.path().extension() != ".md") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::string content = *engine::FileSystem::ReadAllText(file.string());
        if (file.filename() == "GAMECFG.json") {
            content = R"({"skill_gcd": 1.0, "trade_tax": )" + std::to_string(tradeTax) + "}";
        }
        pack.AddFile(file.filename().string(), std::vector<std::uint8_t>(content.begin(), content.end()));
    }
    return pack.ToBytes();
}

// The packaged configuration as a package (as ConfigPackage) followed by `pads` entries of
// 64 MiB of zeros each, which the game never reads but a check must decompress: a package
// whose check takes a while.
inline std::vector<std::uint8_t> SlowToCheckPackage(int tradeTax, int pads)
{
    const ConfigFileUnpack whole(ConfigPackage(tradeTax));
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries;
    for (const ConfigFileUnpack::EntryRecord& record : whole.Records()) {
        const auto start = whole.BinData().begin() + record.range.start;
        entries.emplace_back(record.name, std::vector<std::uint8_t>(start, start + record.range.length));
    }
    kiln::CoreModule::MemoryStream area;
    const std::vector<std::uint8_t> zeros(LZMAHelper::kMaxUncompressedSize, 0);
    LZMAHelper::Compress(zeros, static_cast<std::int64_t>(zeros.size()), area);
    for (int i = 0; i < pads; ++i) {
        entries.emplace_back("pad" + std::to_string(i) + ".bin", area.ToArray());
    }
    return packagefixture::Package(entries);
}

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dataFolder = std::filesystem::temp_directory_path() /
                     ("lotus-updater-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataFolder);
        std::filesystem::create_directories(dataFolder);
        engine::FileSystem::SetPersistentDataPath(dataFolder.string());
        engine::Resources::SetRoot(ResourcesFolder());
        AppConfig::ResetForTesting();
        ConfigsLoader::Instance().ResetForTesting();
        ConfigsLoader::Instance().SetRebuildEventGroups({});
        StringConfig::Clear();
        ConfigsLoader::Instance().LoadAllConfigs();
        before = ConfigSnapshot::Take();
        updater = engine::GameObject::Create("GameApp")->AddComponent<ConfigUpdater>();
    }

    void TearDown() override
    {
        engine::FileSystem::SetPersistentDataPath("");
        engine::Resources::SetRoot("");
        AppConfig::ResetForTesting();
        ConfigsLoader::Instance().ResetForTesting();
        std::error_code error;
        std::filesystem::remove_all(dataFolder, error);
    }

    // Points the update address at `url` through the application settings.
    static void SetUpdateConfigURL(const std::string& url) { AppConfig::Instance().UpdateConfigURL = url; }

    // Starts a pass and steps frames until it has ended: the counter back at 0, or parked at 30
    // or 85 with no request left in flight and no routine waiting (a package check on the
    // worker). Real time passes between frames, so the server and the worker are given the time
    // they need. The status the pass ended with.
    Status RunPass()
    {
        updater->StartUpdate();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            driver.Step();
            const Status status = updater->CurrentStatus();
            const bool idle = engine::HttpClient::Instance().InFlight() == 0 &&
                              !engine::Scene::Instance().NextWake().has_value();
            if (status == Status::unknow || (idle && (status == Status::DownloadConfigMD5Wait ||
                                                      status == Status::DownloadConfigBinWait))) {
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the pass did not end";
        return updater->CurrentStatus();
    }

    // The names of the files in the data folder, with their contents.
    std::map<std::string, std::string> DataFiles() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder)) {
            files[entry.path().filename().string()] =
                engine::FileSystem::ReadAllText(entry.path().string()).value_or("?");
        }
        return files;
    }

    engine::SceneDriver driver;
    std::filesystem::path dataFolder;
    ConfigSnapshot before;
    ConfigUpdater* updater = nullptr;
};

}  // namespace updaterfixture

/*
 * Chooses the source of the game's configuration and fills the global tables from it. Callers
 * install a package or folder provider first and then call LoadAllConfigs, which does nothing
 * while the provider's version text equals the one last recorded. The two LoadAllConfigsFrom
 * methods load a given folder or package without installing it, after clearing what earlier loads
 * left behind. Both routes end in LoadFrom, which fixes the order of loading and runs the event
 * group rebuild last.
 */
#include "config/ConfigsLoader.h"

#include <filesystem>
#include <stdexcept>

#include "config/ConfigsFileProviderForBin.h"
#include "config/ConfigsFileProviderForFolder.h"
#include "config/ConfigsFileProviderForPC.h"
#include "config/ConfigsFileProviderForResources.h"
#include "config/GAMECFG.h"
#include "config/StringConfig.h"
#include "config/tables/Achievement.h"
#include "config/tables/EventTmpl.h"
#include "config/tables/FemaleName.h"
#include "config/tables/HeaderImage.h"
#include "config/tables/MaleName.h"
#include "config/tables/RoleSpiritRoot.h"
#include "config/tables/RoleState.h"
#include "config/tables/RoleTalent.h"
#include "config/tables/SurName.h"
#include "config/tables/TriggerTmpl.h"
#include "config/tables/VarTmpl.h"
#include "core/ChatFilterConfig.h"

using namespace config::export_::excel;
using kiln::CoreModule::ChatFilterConfig;

namespace {

// Throws std::runtime_error when `folder` is not an existing directory.
void RequireFolder(const std::string& folder)
{
    // A missing path and a path to an ordinary file both fail here.
    if (!std::filesystem::is_directory(folder)) {
        throw std::runtime_error("configuration folder not found: " + folder);
    }
}

}  // namespace

ConfigsLoader& ConfigsLoader::Instance()
{
    static ConfigsLoader instance;
    return instance;
}

ConfigsLoader::ConfigsLoader()
    : fileProviderForPC(std::make_unique<ConfigsFileProviderForPC>()),
      fileProviderForResources(std::make_unique<ConfigsFileProviderForResources>())
{
}

// Defined here because deleting the providers needs their complete types, and those derive from
// the nested FileProvider, so they can't be complete in the loader's own header.
ConfigsLoader::~ConfigsLoader() = default;

ConfigsLoader::FileProvider& ConfigsLoader::GetFileProvider()
{
    // An installed folder wins over an installed package, and the packaged resources are the
    // fallback. The reference returned lasts only until that provider is replaced or reset.
    if (fileProviderForFolder) {
        return *fileProviderForFolder;
    }
    if (fileProviderForBin) {
        return *fileProviderForBin;
    }
    return *fileProviderForResources;
}

void ConfigsLoader::InitFileProviderForBin(const std::string& configBinFile, const std::string& configBinMD5)
{
    // The same path and MD5 text mean the package is already installed, so it is not read from
    // disk a second time.
    if (HasFileProviderForBin(configBinFile, configBinMD5)) {
        return;
    }
    // Built first: a package that cannot be read leaves the installed provider in place.
    auto provider = std::make_unique<ConfigsFileProviderForBin>(configBinFile, configBinMD5);
    fileProviderForBin = std::move(provider);
}

void ConfigsLoader::InitFileProviderForBin(const std::string& configBinFile, const std::string& configBinMD5,
                                           ConfigFileUnpack package)
{
    // When the pair matches, the package passed in is dropped and the installed one stays.
    if (HasFileProviderForBin(configBinFile, configBinMD5)) {
        return;
    }
    fileProviderForBin =
        std::make_unique<ConfigsFileProviderForBin>(configBinFile, configBinMD5, std::move(package));
}

bool ConfigsLoader::HasFileProviderForBin(const std::string& configBinFile,
                                          const std::string& configBinMD5) const
{
    return fileProviderForBin && fileProviderForBin->configBinFilePath == configBinFile &&
           fileProviderForBin->configVersion == configBinMD5;
}

void ConfigsLoader::InitFileProviderForFolder(const std::string& folder)
{
    // Checked before the assignment, so a bad path throws and leaves the earlier provider
    // installed.
    RequireFolder(folder);
    fileProviderForFolder = std::make_unique<ConfigsFileProviderForFolder>(folder);
}

void ConfigsLoader::LoadAllConfigs()
{
    const FileProvider& provider = GetFileProvider();
    std::string version = provider.GetConfigVersionInfo();
    // Before the first load there is no recorded version, which equals no text, so that load
    // always goes ahead. A folder provider's version is its path, so calling again for the same
    // folder loads nothing, even if its files have changed.
    if (configVersion == version) {
        return;
    }
    configVersion = std::move(version);
    LoadFrom(provider);
}

void ConfigsLoader::LoadAllConfigsFromFolder(const std::string& folder)
{
    RequireFolder(folder);
    // The provider is a temporary that lives until the load returns; the installed providers, and
    // so GetFileProvider, are unaffected.
    LoadFromAlone(ConfigsFileProviderForFolder(folder));
}

void ConfigsLoader::LoadAllConfigsFromPackage(const std::string& packageFile)
{
    // The path doubles as the version text, as no MD5 text is passed in.
    LoadFromAlone(ConfigsFileProviderForBin(packageFile, packageFile));
}

const std::vector<std::string>& ConfigsLoader::ExpectedFiles()
{
    // Built once, at the first call; later calls return the same list.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> names = {"GAMECFG.json", "textConfig.txt"};
        for (const std::vector<std::string>* tableFiles :
             {&RoleTalent::CONFIG_FILES, &RoleSpiritRoot::CONFIG_FILES, &RoleState::CONFIG_FILES,
              &EventTmpl::CONFIG_FILES, &TriggerTmpl::CONFIG_FILES, &HeaderImage::CONFIG_FILES,
              &SurName::CONFIG_FILES, &MaleName::CONFIG_FILES, &FemaleName::CONFIG_FILES,
              &VarTmpl::CONFIG_FILES}) {
            for (const std::string& name : *tableFiles) {
                names.push_back(name + ".json");
            }
        }
        names.push_back(std::string(ChatFilterConfig::kFileName));
        return names;
    }();
    return files;
}

void ConfigsLoader::SetRebuildEventGroups(std::function<void()> rebuild)
{
    rebuildEventGroups = std::move(rebuild);
}

void ConfigsLoader::ResetForTesting()
{
    // Drops the installed sources and the recorded version, so the next LoadAllConfigs loads from
    // the packaged resources. Tables already filled and the rebuild callback stay as they are.
    fileProviderForBin.reset();
    fileProviderForFolder.reset();
    configVersion.reset();
}

void ConfigsLoader::LoadFrom(const FileProvider& provider)
{
    // Tunables first.
    GAMECFG::LoadConfig(provider.GetJsonFile("GAMECFG"));

    // The text table merges into what is there.
    StringConfig::LoadFromFile(provider.TryGetFileText("textConfig.txt"));

    // Each data table is emptied and refilled.
    RoleTalent::LoadConfigs(provider);
    RoleSpiritRoot::LoadConfigs(provider);
    RoleState::LoadConfigs(provider);
    EventTmpl::LoadConfigs(provider);
    TriggerTmpl::LoadConfigs(provider);
    HeaderImage::LoadConfigs(provider);
    SurName::LoadConfigs(provider);
    MaleName::LoadConfigs(provider);
    FemaleName::LoadConfigs(provider);
    VarTmpl::LoadConfigs(provider);
    Achievement::LoadConfigs(provider);

    // The word list adds to the chat filter.
    const std::optional<std::string> words =
        provider.TryGetFileText(std::string(ChatFilterConfig::kFileName));
    // The view points into `words`, which must therefore outlive this call. A missing word list is
    // passed on as absent, not as empty text.
    ChatFilterConfig::LoadFromFile(words ? std::optional<std::string_view>(*words) : std::nullopt);

    // The event groups are rebuilt from the new tables.
    if (rebuildEventGroups) {
        rebuildEventGroups();
    }
}

void ConfigsLoader::LoadFromAlone(const FileProvider& provider)
{
    // LoadFrom merges texts and adds chat words, so leftovers of an earlier source would mix with
    // the new ones unless cleared here. The data tables need no clearing, as their own loading
    // empties them.
    GAMECFG::ResetToDefaults();
    StringConfig::Clear();
    ChatFilterConfig::ChatWordFilter() = kiln::CoreModule::WordFilter();
    // Replaces the version of the last regular load, so a later LoadAllConfigs with a different
    // version loads the installed source again.
    configVersion = provider.GetConfigVersionInfo();
    LoadFrom(provider);
}

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/JsonFileProvider.h"

class ConfigFileUnpack;
class ConfigsFileProviderForPC;
class ConfigsFileProviderForResources;
class ConfigsFileProviderForBin;
class ConfigsFileProviderForFolder;

// Loads the whole configuration (tunables, text table, the ten data tables, the word list)
// from one source in a fixed order. The source is the downloaded package once one is
// installed, the packaged resources before that; a load whose source has the same version
// text as the last load's does nothing. One instance.
class ConfigsLoader {
public:
    // A source of configuration files.
    class FileProvider : public config::export_::excel::JsonFileProvider {
    public:
        // The bytes of a hot-fix script file, or absent.
        virtual std::optional<std::vector<uint8_t>> TryGetHotFixScriptFileData(
            const std::string& fileName) const = 0;
        // The whole text of a configuration file named with its extension ("textConfig.txt"),
        // or absent.
        virtual std::optional<std::string> TryGetFileText(const std::string& fileName) const = 0;
        // A text that identifies the source's content: loads from equal texts are the same load.
        virtual std::string GetConfigVersionInfo() const = 0;
    };

    // The loader, made on first use with the development and resource providers.
    static ConfigsLoader& Instance();
    ~ConfigsLoader();
    ConfigsLoader(const ConfigsLoader&) = delete;
    ConfigsLoader& operator=(const ConfigsLoader&) = delete;

    // ---- Choosing the source.
    // The folder provider if one is installed, else the package provider if one is installed,
    // otherwise the packaged-resource provider.
    FileProvider& GetFileProvider();
    // Installs a package provider for `configBinFile` with version `configBinMD5`, unless the
    // installed one has exactly this path and version (then the file is not read again). A
    // file that cannot be read or whose header is damaged throws std::runtime_error and the
    // previous provider stays.
    void InitFileProviderForBin(const std::string& configBinFile, const std::string& configBinMD5);
    // The same with the package already read from `configBinFile` (the updater's, checked on
    // its worker), so the file is not read a second time.
    void InitFileProviderForBin(const std::string& configBinFile, const std::string& configBinMD5,
                                ConfigFileUnpack package);
    // Whether the installed package provider has exactly this path and version.
    bool HasFileProviderForBin(const std::string& configBinFile, const std::string& configBinMD5) const;
    // Makes the loose files of `folder` the source in force, above any package and the packaged
    // resources (tools given a configuration folder install it before the first load, so nothing
    // else is read). A folder that does not exist throws std::runtime_error.
    void InitFileProviderForFolder(const std::string& folder);

    // ---- Loading.
    // Loads everything from GetFileProvider(), unless its version text equals the last
    // load's. The version is recorded before the steps run, so a step that throws (invalid
    // JSON, a broken entry) stops the load and a repeated call from the same source loads
    // nothing. The text table and the word list merge into what is there; the data tables
    // and the fields GAMECFG.json names are replaced.
    void LoadAllConfigs();
    // Loads everything from the loose files of `folder` alone ("GAMECFG.json",
    // "textConfig.txt", "textFilter.txt", "<Table>.json"): the text table, the word list and
    // GAMECFG start empty (defaults) instead of merging. For tools; no version is skipped. A
    // folder that does not exist throws std::runtime_error.
    void LoadAllConfigsFromFolder(const std::string& folder);
    // The same from the entries of the package file `packageFile` alone.
    void LoadAllConfigsFromPackage(const std::string& packageFile);

    // The files every load reads, named as a folder or a package holds them, in load order:
    // "GAMECFG.json", "textConfig.txt", the ten "<Table>.json", "textFilter.txt".
    static const std::vector<std::string>& ExpectedFiles();

    // The last step of every load: rebuilding the event groups from the new tables. The
    // events library installs it (GameEventHelper's Init); a load without it rebuilds nothing.
    void SetRebuildEventGroups(std::function<void()> rebuild);

    // ---- State.
    // The version text of the last load's source; absent before the first load.
    const std::optional<std::string>& ConfigVersion() const { return configVersion; }
    ConfigsFileProviderForPC& FileProviderForPC() { return *fileProviderForPC; }
    ConfigsFileProviderForResources& FileProviderForResources() { return *fileProviderForResources; }
    // The installed package provider, or null.
    const ConfigsFileProviderForBin* FileProviderForBin() const { return fileProviderForBin.get(); }
    // Forgets the package and folder providers and the last version (tests).
    void ResetForTesting();

private:
    ConfigsLoader();
    // The load steps after the version check, in their fixed order.
    void LoadFrom(const FileProvider& provider);
    // Empties the merged state, then loads from `provider` alone.
    void LoadFromAlone(const FileProvider& provider);

    // ---- Providers.
    std::unique_ptr<ConfigsFileProviderForPC> fileProviderForPC;
    std::unique_ptr<ConfigsFileProviderForResources> fileProviderForResources;
    std::unique_ptr<ConfigsFileProviderForBin> fileProviderForBin;
    std::unique_ptr<ConfigsFileProviderForFolder> fileProviderForFolder;

    // ---- Loads.
    std::optional<std::string> configVersion;
    std::function<void()> rebuildEventGroups;
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigsLoader.h"

// A provider of the loose files of one folder, named as the load sequence asks for them
// ("GAMECFG.json", "textConfig.txt", "textFilter.txt", "<Table>.json"). Tools load a
// configuration folder through it; the development provider reads its folders the same way.
class ConfigsFileProviderForFolder : public ConfigsLoader::FileProvider {
public:
    explicit ConfigsFileProviderForFolder(std::string folder);

    std::optional<std::vector<uint8_t>> TryGetHotFixScriptFileData(
        const std::string& fileName) const override;
    std::optional<std::string> TryGetFileText(const std::string& fileName) const override;
    // "ConfigsFileProviderForFolder:" followed by the folder.
    std::string GetConfigVersionInfo() const override;
    // TryGetFileText(name + ".json").
    std::optional<std::string> GetJsonFile(const std::string& jsonFileName) const override;

    // ---- Reading one file of a folder: absent when the folder is absent or empty, or the file
    // does not exist.
    static std::optional<std::string> ReadText(const std::optional<std::string>& folder,
                                               const std::string& fileName);
    static std::optional<std::vector<uint8_t>> ReadBytes(const std::optional<std::string>& folder,
                                                         const std::string& fileName);

private:
    // The file's path, or absent when there is no folder.
    static std::optional<std::string> PathOf(const std::optional<std::string>& folder,
                                             const std::string& fileName);

    std::string folder;
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigFileUnpack.h"
#include "config/ConfigsLoader.h"

// The provider of a downloaded configuration package: every file is the package entry of that
// name ("EventTmpl.json" for the table "EventTmpl"). The whole package is read when the
// provider is built; its version text is the package's MD5 text.
class ConfigsFileProviderForBin : public ConfigsLoader::FileProvider {
public:
    // Reads the package file `filePath`; throws std::runtime_error when it cannot be read or
    // its header is damaged.
    ConfigsFileProviderForBin(std::string filePath, std::string configBinMD5);
    // Serves the package `package` already read (and checked) from `filePath`.
    ConfigsFileProviderForBin(std::string filePath, std::string configBinMD5, ConfigFileUnpack package);

    // The entry named exactly `fileName` as bytes.
    std::optional<std::vector<uint8_t>> TryGetHotFixScriptFileData(
        const std::string& fileName) const override;
    // The entry named exactly `fileName` as text.
    std::optional<std::string> TryGetFileText(const std::string& fileName) const override;
    // The package's MD5 text.
    std::string GetConfigVersionInfo() const override;
    // The entry named name + ".json" as text.
    std::optional<std::string> GetJsonFile(const std::string& jsonFileName) const override;

    // ---- The package, fixed at construction.
    const std::string configBinFilePath;
    const std::string configVersion;
    const ConfigFileUnpack impl;
};

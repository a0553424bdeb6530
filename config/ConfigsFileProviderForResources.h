#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigsLoader.h"

// The provider of the configuration packaged with the application: a file "textConfig.txt"
// is the text resource "configs/textConfig", a table "EventTmpl" the resource
// "configs/EventTmpl", a hot-fix file "a.b" the byte resource "hotCode/a_b".
class ConfigsFileProviderForResources : public ConfigsLoader::FileProvider {
public:
    // The byte resource "hotCode/" + `fileName` with every "." replaced by "_".
    std::optional<std::vector<uint8_t>> TryGetHotFixScriptFileData(
        const std::string& fileName) const override;
    // The text resource "configs/" + `fileName` without its folder part and its extension.
    std::optional<std::string> TryGetFileText(const std::string& fileName) const override;
    // "ConfigsFileProviderForResources".
    std::string GetConfigVersionInfo() const override;
    // TryGetFileText(name).
    std::optional<std::string> GetJsonFile(const std::string& jsonFileName) const override;

    // `fileName` without its folder part and its last extension ("a/textConfig.txt" gives
    // "textConfig").
    static std::string FileNameWithoutExtension(const std::string& fileName);
};

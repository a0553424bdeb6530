#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigsLoader.h"

// The development provider: loose configuration files in the folder of the application
// setting ConfigsPath, hot-fix script files in the folder of HotFixPath. The settings are read
// at each request; an absent or empty folder finds nothing. Never chosen by the loader on its
// own.
class ConfigsFileProviderForPC : public ConfigsLoader::FileProvider {
public:
    // The default folders (relative to the working directory, backslash separated), the
    // defaults of the application settings ConfigsPath and HotFixPath.
    static constexpr const char* kDefaultConfigsPath = "..\\configs\\export\\json";
    static constexpr const char* kDefaultHotFixPath = "..\\Brook.HotFix\\bin\\Debug";

    // The two development folders as the application settings hold them.
    struct Folders {
        std::optional<std::string> configsPath = std::string(kDefaultConfigsPath);
        std::optional<std::string> hotFixPath = std::string(kDefaultHotFixPath);
    };

    // Installs where the folders come from (the application settings install themselves
    // here at their first use); until then the default folders are in force, as the settings
    // hold them from the start.
    static void SetFolderSource(std::function<Folders()> source);

    // The file of the hot-fix folder as bytes.
    std::optional<std::vector<uint8_t>> TryGetHotFixScriptFileData(
        const std::string& fileName) const override;
    // The file of the configuration folder as text.
    std::optional<std::string> TryGetFileText(const std::string& fileName) const override;
    // "ConfigsFileProviderForPC".
    std::string GetConfigVersionInfo() const override;
    // TryGetFileText(name + ".json").
    std::optional<std::string> GetJsonFile(const std::string& jsonFileName) const override;

private:
    static Folders CurrentFolders();
    static std::function<Folders()>& FolderSource();
};

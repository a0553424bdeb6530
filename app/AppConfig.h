#pragma once

#include <optional>
#include <string>

#include "config/ConfigsFileProviderForPC.h"

// The application settings that differ between platforms and between development and
// release: where the configuration is downloaded from and where the development provider
// finds loose files. One instance, with built-in defaults from first use; at application load
// it is overwritten from the packaged settings of the platform ("appConfig-win",
// "appConfig-android", "appConfig-ios", "appConfig") and, on the Windows desktop player only,
// from "./appConfig.json" when that file exists. Each settings text is a JSON object whose
// members name fields; members it does not name leave their field as it was.
class AppConfig {
public:
    // ---- The settings, in file order (absent where no default exists).
    std::optional<std::string> LoginAddr;
    // Base of the configuration download; absent or empty means no download.
    std::optional<std::string> UpdateConfigURL;
    std::optional<std::string> UpdateABURL;
    std::optional<std::string> GameWebSite = std::string("https://lotusreach.example/");
    std::optional<std::string> ABPath = std::string("..\\AssetBundles\\StandaloneWindows");
    // Folder of loose configuration files for the development provider.
    std::optional<std::string> ConfigsPath = std::string(ConfigsFileProviderForPC::kDefaultConfigsPath);
    // Folder of hot-fix script files for the development provider.
    std::optional<std::string> HotFixPath = std::string(ConfigsFileProviderForPC::kDefaultHotFixPath);

    // The local override file of the Windows desktop player.
    static constexpr const char* kLocalOverridePath = "./appConfig.json";

    // The single settings object, made with the defaults on first use.
    static AppConfig& Instance();
    // Overwrites the settings from the packaged resource of the running platform (an error-log
    // line when it is missing or malformed, and the defaults stay), then on the Windows desktop
    // player from the local override, then from the settings file given on the command line, if
    // any. Nothing throws: a file that cannot be read or is malformed is logged and changes
    // nothing.
    static void InitInstance();
    // Names a settings file read last by InitInstance, on every platform, with the local
    // override's rule (members it names win, the others stay); empty: none. The game's
    // "--app-config FILE" option sets it, so a player or a test can point the game at another
    // update server.
    static void SetCommandLineFile(std::string path);
    // Why the settings file at `path` cannot serve (unreadable, not a JSON object); absent when
    // it can.
    static std::optional<std::string> CheckSettingsFile(const std::string& path);
    // The packaged settings resource of the running platform.
    static std::string ResourceName();
    // Restores the defaults and forgets the command-line file (tests).
    static void ResetForTesting();

private:
    AppConfig() = default;
    static std::string& CommandLineFile();
    // Overwrites the fields named in one settings text; an absent or empty text does nothing.
    // A text that is not a settings object changes nothing and gives the reason.
    static std::optional<std::string> TryOverwriteInstance(const std::optional<std::string>& fileContent);
    // Overwrites the settings from the file at `path`, with a log line either way.
    static void OverwriteFromFile(const std::string& path);
};

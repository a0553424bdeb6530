/*
 * Builds the one settings object in layers: built-in defaults, the packaged text of the platform,
 * the local override, then the command-line file. A later layer wins member by member, because
 * each text is read over a copy of the settings in force. The copy replaces the settings only when
 * the whole text was read, so a bad layer is logged and skipped. First use of the object also
 * gives the configuration provider and the downloader functions that read it whenever they are
 * called. The command-line file must be named before the layers are applied.
 */
#include "app/AppConfig.h"

#include <exception>

#include "config/ConfigUpdater.h"
#include "config/ConfigsFileProviderForPC.h"
#include "config/JsonHelper.h"
#include "core/CompositeFormat.h"
#include "engine/services/FileSystem.h"
#include "engine/services/Log.h"
#include "engine/services/Platform.h"
#include "engine/services/Resources.h"

using kiln::CoreModule::CompositeFormat;

// Overwrites the fields the settings object names (found by the JSON reader).
void from_json(const nlohmann::json& object, AppConfig& config)
{
    JsonHelper::ReadMember(object, "LoginAddr", config.LoginAddr);
    JsonHelper::ReadMember(object, "UpdateConfigURL", config.UpdateConfigURL);
    JsonHelper::ReadMember(object, "UpdateABURL", config.UpdateABURL);
    JsonHelper::ReadMember(object, "GameWebSite", config.GameWebSite);
    JsonHelper::ReadMember(object, "ABPath", config.ABPath);
    JsonHelper::ReadMember(object, "ConfigsPath", config.ConfigsPath);
    JsonHelper::ReadMember(object, "HotFixPath", config.HotFixPath);
}

AppConfig& AppConfig::Instance()
{
    // Initialising a static from a lambda runs the body once, on the first call, so both sources
    // are installed before a caller can hold the settings.
    static AppConfig& instance = []() -> AppConfig& {
        static AppConfig config;
        // The development provider reads its folders from these settings.
        ConfigsFileProviderForPC::SetFolderSource([] {
            // The object is static and named without a capture, so this reads the folders in force
            // at the time of the call, after whatever overwrites have happened by then.
            return ConfigsFileProviderForPC::Folders{config.ConfigsPath, config.HotFixPath};
        });
        // The configuration download takes its address from here and nowhere else.
        ConfigUpdater::SetUpdateConfigURLSource([] { return config.UpdateConfigURL; });
        return config;
    }();
    return instance;
}

void AppConfig::InitInstance()
{
    const std::string name = ResourceName();
    const std::string source = CompositeFormat::Format("[Resources/{0}]", name);
    const std::optional<std::string> packaged = engine::Resources::LoadText(name);
    // Only a missing resource is caught here; an empty text counts as success and leaves the
    // defaults.
    if (!packaged) {
        engine::Log::Error("InitAppConfig failed! " + source);
    } else if (const std::optional<std::string> problem = TryOverwriteInstance(packaged)) {
        // Malformed settings leave the defaults in force; the start goes on.
        engine::Log::Error("InitAppConfig failed! " + source);
        engine::Log::Warning(name + ": " + *problem);
    } else {
        engine::Log::Info("InitAppConfig! " + source);
    }

    if (engine::Platform::Current() == engine::RuntimePlatform::WindowsPlayer &&
        engine::FileSystem::Exists(kLocalOverridePath)) {
        OverwriteFromFile(kLocalOverridePath);
    }

    const std::string& commandLineFile = CommandLineFile();
    if (!commandLineFile.empty()) {
        OverwriteFromFile(commandLineFile);
    }
}

void AppConfig::SetCommandLineFile(std::string path)
{
    // Only stored here; InitInstance reads it, so a call after that has no effect until the
    // settings are initialised again.
    CommandLineFile() = std::move(path);
}

std::optional<std::string> AppConfig::CheckSettingsFile(const std::string& path)
{
    const std::optional<std::string> text = engine::FileSystem::ReadAllText(path);
    if (!text) {
        return "cannot read " + path;
    }
    if (text->empty()) {
        return std::nullopt;  // changes nothing, as an empty settings text does
    }
    try {
        // The trial runs on a throw-away object with the defaults, so a check does not touch the
        // settings in force.
        AppConfig scratch;
        JsonHelper::Overwrite(*text, scratch);
    } catch (const std::exception& error) {
        return path + ": " + error.what();
    }
    return std::nullopt;
}

std::string& AppConfig::CommandLineFile()
{
    static std::string path;
    return path;
}

std::string AppConfig::ResourceName()
{
    switch (engine::Platform::Current()) {
        case engine::RuntimePlatform::WindowsPlayer:
            return "appConfig-win";
        case engine::RuntimePlatform::Android:
            return "appConfig-android";
        case engine::RuntimePlatform::IPhonePlayer:
            return "appConfig-ios";
        case engine::RuntimePlatform::Other:
            break;
    }
    return "appConfig";
}

void AppConfig::ResetForTesting()
{
    // Assigning into the object keeps its address, so references held elsewhere and the installed
    // sources stay valid.
    Instance() = AppConfig();
    CommandLineFile().clear();
}

std::optional<std::string> AppConfig::TryOverwriteInstance(const std::optional<std::string>& fileContent)
{
    // Absent text is no problem here, so callers that must report a missing file test for it
    // first, as InitInstance and OverwriteFromFile do.
    if (!fileContent || fileContent->empty()) {
        return std::nullopt;
    }
    // Read into a copy first, so a text that fails half-way changes nothing.
    AppConfig scratch = Instance();
    try {
        JsonHelper::Overwrite(*fileContent, scratch);
    } catch (const std::exception& error) {
        return error.what();
    }
    Instance() = scratch;
    return std::nullopt;
}

void AppConfig::OverwriteFromFile(const std::string& path)
{
    const std::optional<std::string> text = engine::FileSystem::ReadAllText(path);
    const std::optional<std::string> problem =
        text ? TryOverwriteInstance(text) : std::optional<std::string>("cannot be read");
    if (problem) {
        engine::Log::Error(CompositeFormat::Format("OverwriteAppConfig failed! [{0}]", path));
        engine::Log::Warning(path + ": " + *problem);
        return;
    }
    engine::Log::Info(CompositeFormat::Format("OverwriteAppConfig [{0}]", path));
}

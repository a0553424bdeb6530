#include "app/AppConfig.h"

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
    static AppConfig& instance = [] () -> AppConfig& {
        static AppConfig config;
        // The development provider reads its folders from these settings.
        ConfigsFileProviderForPC::SetFolderSource([] {
            return ConfigsFileProviderForPC::Folders{config.ConfigsPath, config.HotFixPath};
        });
        return config;
    }();
    return instance;
}

void AppConfig::InitInstance()
{
    const std::string name = ResourceName();
    const std::optional<std::string> packaged = engine::Resources::LoadText(name);
    if (!packaged) {
        engine::Log::Error(CompositeFormat::Format("InitAppConfig failed! [Resources/{0}]", name));
    } else {
        engine::Log::Info(CompositeFormat::Format("InitAppConfig! [Resources/{0}]", name));
        OverwriteInstance(packaged);
    }

    if (engine::Platform::Current() == engine::RuntimePlatform::WindowsPlayer &&
        engine::FileSystem::Exists(kLocalOverridePath)) {
        OverwriteInstance(engine::FileSystem::ReadAllText(kLocalOverridePath));
        engine::Log::Info(CompositeFormat::Format("OverwriteAppConfig [{0}]", kLocalOverridePath));
    }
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
    Instance() = AppConfig();
}

void AppConfig::OverwriteInstance(const std::optional<std::string>& fileContent)
{
    if (!fileContent || fileContent->empty()) {
        return;
    }
    JsonHelper::Overwrite(*fileContent, Instance());
}

#include "tools/lotusreach-sim/SimConfigLoader.h"

#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "config/ConfigSource.h"
#include "config/ConfigsLoader.h"
#include "config/tables/EventTmpl.h"
#include "config/tables/FemaleName.h"
#include "config/tables/MaleName.h"
#include "config/tables/RoleSpiritRoot.h"
#include "config/tables/RoleState.h"
#include "config/tables/SurName.h"
#include "config/tables/TriggerTmpl.h"
#include "engine/services/FileSystem.h"
#include "engine/services/Resources.h"

using namespace config::export_::excel;

std::optional<std::string> SimConfigLoader::Load(const SimOptions& options)
{
    if (std::optional<std::string> failure = ConfigSource::Use(options.configsDir, options.packageFile)) {
        return failure;
    }
    try {
        return MissingFile(options);
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
}

std::optional<std::string> SimConfigLoader::CheckTables(const SimOptions& options)
{
    const std::vector<std::pair<std::string, std::function<bool()>>> needed = {
        {"EventTmpl", [] { return EventTmpl::IsConfigsEmpty(); }},
        {"TriggerTmpl", [] { return TriggerTmpl::IsConfigsEmpty(); }},
        {"RoleState", [] { return RoleState::IsConfigsEmpty(); }},
        {"RoleSpiritRoot", [] { return RoleSpiritRoot::IsConfigsEmpty(); }},
        {"SurName", [] { return SurName::IsConfigsEmpty(); }},
        {"MaleName", [] { return MaleName::IsConfigsEmpty(); }},
        {"FemaleName", [] { return FemaleName::IsConfigsEmpty(); }},
    };
    for (const auto& [table, empty] : needed) {
        if (empty()) {
            return FileName(options, table + ".json") + ": holds no rows";
        }
    }
    return std::nullopt;
}

std::optional<std::string> SimConfigLoader::MissingFile(const SimOptions& options)
{
    const ConfigsLoader::FileProvider& provider = ConfigsLoader::Instance().GetFileProvider();
    for (const std::string& name : ConfigsLoader::ExpectedFiles()) {
        if (options.configsDir) {
            // A folder says why a file cannot be read (missing, a folder, not a regular file).
            std::string failure;
            if (!engine::FileSystem::ReadAllText(engine::FileSystem::Combine(*options.configsDir, name),
                                                 failure)) {
                return FileName(options, name) + ": " + failure;
            }
        } else if (!provider.TryGetFileText(name)) {
            return FileName(options, name) + ": missing";
        }
    }
    return std::nullopt;
}

std::string SimConfigLoader::FileName(const SimOptions& options, const std::string& name)
{
    if (options.configsDir) {
        return engine::FileSystem::Combine(*options.configsDir, name);
    }
    if (options.packageFile) {
        return *options.packageFile + ": entry " + name;
    }
    return engine::FileSystem::Combine(engine::Resources::Root(), "configs/" + name);
}

/*
 * Puts the chosen configuration source in force and reports in one line why it cannot be used. Use
 * runs before the tables are loaded and looks at files; CheckTables runs after the load and looks
 * at rows. The choice itself is kept in the ConfigsLoader instance, so both calls must get the
 * same arguments for their messages to name the source really in use.
 */
#include "config/ConfigSource.h"

#include <exception>
#include <functional>
#include <utility>
#include <vector>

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

std::optional<std::string> ConfigSource::Use(const std::optional<std::string>& configsDir,
                                             const std::optional<std::string>& packageFile)
{
    // MissingFile runs inside the try as well, so a std::exception from installing the source or
    // from reading one of its files becomes the returned reason.
    try {
        if (configsDir) {
            ConfigsLoader::Instance().InitFileProviderForFolder(*configsDir);
        } else if (packageFile) {
            // The file's path is its version text: one run loads it once.
            ConfigsLoader::Instance().InitFileProviderForBin(*packageFile, *packageFile);
        }
        // With neither argument nothing is installed, and the provider the loader already has is
        // the one checked.
        return MissingFile(configsDir, packageFile);
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
}

std::optional<std::string> ConfigSource::CheckTables(const std::optional<std::string>& configsDir,
                                                     const std::optional<std::string>& packageFile)
{
    // Each table is paired with a test that runs only when the loop reaches it, so the order here
    // decides which empty table is reported. The name is also the file's stem: "SurName" is
    // reported as "SurName.json".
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
            return FileName(configsDir, packageFile, table + ".json") + ": holds no rows";
        }
    }
    return std::nullopt;
}

std::optional<std::string> ConfigSource::MissingFile(const std::optional<std::string>& configsDir,
                                                     const std::optional<std::string>& packageFile)
{
    const ConfigsLoader::FileProvider& provider = ConfigsLoader::Instance().GetFileProvider();
    for (const std::string& name : ConfigsLoader::ExpectedFiles()) {
        // The folder is read directly because the provider answers only with a text or nothing,
        // which would lose the reason. The texts read here are dropped; the check only needs to
        // know that reading works.
        if (configsDir) {
            // A folder says why a file cannot be read (missing, a folder, not a regular file).
            std::string failure;
            if (!engine::FileSystem::ReadAllText(engine::FileSystem::Combine(*configsDir, name), failure)) {
                return FileName(configsDir, packageFile, name) + ": " + failure;
            }
        } else if (!provider.TryGetFileText(name)) {
            return FileName(configsDir, packageFile, name) + ": missing";
        }
    }
    return std::nullopt;
}

// Follows the same precedence as Use: folder, package, packaged resources. For a package "p.bin"
// the file "SurName.json" is shown as "p.bin: entry SurName.json".
std::string ConfigSource::FileName(const std::optional<std::string>& configsDir,
                                   const std::optional<std::string>& packageFile, const std::string& name)
{
    if (configsDir) {
        return engine::FileSystem::Combine(*configsDir, name);
    }
    if (packageFile) {
        return *packageFile + ": entry " + name;
    }
    return engine::FileSystem::Combine(engine::Resources::Root(), "configs/" + name);
}

#include "tools/lotusreach-sim/SimConfigLoader.h"

#include <exception>

#include "config/ConfigsLoader.h"

std::optional<std::string> SimConfigLoader::Load(const SimOptions& options)
{
    try {
        if (options.configsDir) {
            ConfigsLoader::Instance().LoadAllConfigsFromFolder(*options.configsDir);
        } else if (options.packageFile) {
            ConfigsLoader::Instance().LoadAllConfigsFromPackage(*options.packageFile);
        }
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

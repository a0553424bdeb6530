#include "tools/lotusreach-sim/SimConfigLoader.h"

#include <exception>

#include "config/ConfigsLoader.h"

std::optional<std::string> SimConfigLoader::Load(const SimOptions& options)
{
    try {
        if (options.configsDir) {
            ConfigsLoader::Instance().InitFileProviderForFolder(*options.configsDir);
        } else if (options.packageFile) {
            // The file's path is its version text: one run loads it once.
            ConfigsLoader::Instance().InitFileProviderForBin(*options.packageFile, *options.packageFile);
        }
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

#include "config/ConfigSource.h"

#include <exception>

#include "config/ConfigsLoader.h"

std::optional<std::string> ConfigSource::Use(const std::optional<std::string>& configsDir,
                                             const std::optional<std::string>& packageFile)
{
    try {
        if (configsDir) {
            ConfigsLoader::Instance().InitFileProviderForFolder(*configsDir);
        } else if (packageFile) {
            // The file's path is its version text: one run loads it once.
            ConfigsLoader::Instance().InitFileProviderForBin(*packageFile, *packageFile);
        }
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

#include "tools/lotusreach-sim/SimConfigLoader.h"

#include "app/ConfigSource.h"

std::optional<std::string> SimConfigLoader::Load(const SimOptions& options)
{
    return ConfigSource::Use(options.configsDir, options.packageFile);
}

/*
 * Passes the run's folder and package options on to ConfigSource and returns its answer unchanged,
 * absent meaning no problem.
 */
#include "tools/lotusreach-sim/SimConfigLoader.h"

#include "config/ConfigSource.h"

std::optional<std::string> SimConfigLoader::Load(const SimOptions& options)
{
    return ConfigSource::Use(options.configsDir, options.packageFile);
}

std::optional<std::string> SimConfigLoader::CheckTables(const SimOptions& options)
{
    return ConfigSource::CheckTables(options.configsDir, options.packageFile);
}

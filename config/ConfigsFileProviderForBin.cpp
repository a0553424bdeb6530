/*
 * Answers the loader's file requests from one configuration package held in memory, passing
 * lookups on to the unpacker and adding ".json" for table names.
 */
#include "config/ConfigsFileProviderForBin.h"

// The path is moved into configBinFilePath, so the unpacker reads from that member and not from
// the emptied parameter. This relies on configBinFilePath being declared before impl, as members
// are initialized in declaration order.
ConfigsFileProviderForBin::ConfigsFileProviderForBin(std::string filePath, std::string configBinMD5)
    : configBinFilePath(std::move(filePath)), configVersion(std::move(configBinMD5)), impl(configBinFilePath)
{
}

ConfigsFileProviderForBin::ConfigsFileProviderForBin(std::string filePath, std::string configBinMD5,
                                                     ConfigFileUnpack package)
    : configBinFilePath(std::move(filePath)), configVersion(std::move(configBinMD5)), impl(std::move(package))
{
}

std::optional<std::vector<uint8_t>> ConfigsFileProviderForBin::TryGetHotFixScriptFileData(
    const std::string& fileName) const
{
    return impl.TryGetFileBytes(fileName);
}

std::optional<std::string> ConfigsFileProviderForBin::TryGetFileText(const std::string& fileName) const
{
    return impl.TryGetFileText(fileName);
}

std::string ConfigsFileProviderForBin::GetConfigVersionInfo() const
{
    return configVersion;
}

std::optional<std::string> ConfigsFileProviderForBin::GetJsonFile(const std::string& jsonFileName) const
{
    return impl.TryGetFileText(jsonFileName + ".json");
}

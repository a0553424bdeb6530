/*
 * Reads loose files from two configurable folders, one for configuration text and one for hot-fix
 * bytes. Each request asks the installed source for the folders, then hands the lookup to the
 * folder provider's static readers.
 */
#include "config/ConfigsFileProviderForPC.h"

#include "config/ConfigsFileProviderForFolder.h"

void ConfigsFileProviderForPC::SetFolderSource(std::function<Folders()> source)
{
    FolderSource() = std::move(source);
}

std::optional<std::vector<uint8_t>> ConfigsFileProviderForPC::TryGetHotFixScriptFileData(
    const std::string& fileName) const
{
    return ConfigsFileProviderForFolder::ReadBytes(CurrentFolders().hotFixPath, fileName);
}

std::optional<std::string> ConfigsFileProviderForPC::TryGetFileText(const std::string& fileName) const
{
    return ConfigsFileProviderForFolder::ReadText(CurrentFolders().configsPath, fileName);
}

std::string ConfigsFileProviderForPC::GetConfigVersionInfo() const
{
    return "ConfigsFileProviderForPC";
}

std::optional<std::string> ConfigsFileProviderForPC::GetJsonFile(const std::string& jsonFileName) const
{
    return TryGetFileText(jsonFileName + ".json");
}

ConfigsFileProviderForPC::Folders ConfigsFileProviderForPC::CurrentFolders()
{
    const std::function<Folders()>& source = FolderSource();
    // Calling an empty std::function would throw, so without a source a default-built Folders
    // supplies the two default paths.
    return source ? source() : Folders();
}

std::function<ConfigsFileProviderForPC::Folders()>& ConfigsFileProviderForPC::FolderSource()
{
    // Created at the first call, so a source can be installed even during static initialization.
    static std::function<Folders()> source;
    return source;
}

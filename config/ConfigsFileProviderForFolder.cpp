/*
 * Serves configuration files straight from a folder on disk, looking them up again at each
 * request, so an edited file is seen by the next read. The instance methods pass their own folder
 * to static readers, which take the folder as an argument so that other providers can use them
 * too.
 */
#include "config/ConfigsFileProviderForFolder.h"

#include "core/CodingHelper.h"
#include "engine/services/FileSystem.h"

ConfigsFileProviderForFolder::ConfigsFileProviderForFolder(std::string folder) : folder(std::move(folder)) {}

std::optional<std::vector<uint8_t>> ConfigsFileProviderForFolder::TryGetHotFixScriptFileData(
    const std::string& fileName) const
{
    return ReadBytes(folder, fileName);
}

std::optional<std::string> ConfigsFileProviderForFolder::TryGetFileText(const std::string& fileName) const
{
    return ReadText(folder, fileName);
}

std::string ConfigsFileProviderForFolder::GetConfigVersionInfo() const
{
    // The text depends on the folder and not on its contents: after files are edited in place, the
    // version is still the same.
    return "ConfigsFileProviderForFolder:" + folder;
}

std::optional<std::string> ConfigsFileProviderForFolder::GetJsonFile(const std::string& jsonFileName) const
{
    return TryGetFileText(jsonFileName + ".json");
}

std::optional<std::string> ConfigsFileProviderForFolder::ReadText(const std::optional<std::string>& folder,
                                                                  const std::string& fileName)
{
    const std::optional<std::string> path = PathOf(folder, fileName);
    // Decoded as the package decodes its entries, so every source reads the same text.
    return path ? kiln::CoreModule::CodingHelper::DecodeUTF8(engine::FileSystem::ReadAllText(*path))
                : std::nullopt;
}

std::optional<std::vector<uint8_t>> ConfigsFileProviderForFolder::ReadBytes(
    const std::optional<std::string>& folder, const std::string& fileName)
{
    const std::optional<std::string> path = PathOf(folder, fileName);
    // Bytes are returned as read, without the UTF-8 decoding that ReadText applies.
    return path ? engine::FileSystem::ReadAllBytes(*path) : std::nullopt;
}

std::optional<std::string> ConfigsFileProviderForFolder::PathOf(const std::optional<std::string>& folder,
                                                                const std::string& fileName)
{
    // Absent and empty folders are treated alike, so an unset folder ends the lookup before the
    // file system is asked.
    if (!folder || folder->empty()) {
        return std::nullopt;
    }
    // No existence check of its own: the read finds a missing file absent in the same call.
    return engine::FileSystem::Combine(*folder, fileName);
}

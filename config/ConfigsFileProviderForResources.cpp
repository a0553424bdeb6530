/*
 * Maps requested file names to the names of packaged resources and loads them from there. Text and
 * tables share one route through TryGetFileText, while hot-fix bytes have their own naming.
 */
#include "config/ConfigsFileProviderForResources.h"

#include <algorithm>

#include "core/CodingHelper.h"
#include "engine/services/Resources.h"

std::optional<std::vector<uint8_t>> ConfigsFileProviderForResources::TryGetHotFixScriptFileData(
    const std::string& fileName) const
{
    std::string name = fileName;
    // Every dot is replaced and a folder part is kept: "x/a.b.c" becomes "x/a_b_c".
    std::replace(name.begin(), name.end(), '.', '_');
    return engine::Resources::LoadBytes("hotCode/" + name);
}

std::optional<std::string> ConfigsFileProviderForResources::TryGetFileText(const std::string& fileName) const
{
    // Decoded as the package decodes its entries, so every source reads the same text.
    return kiln::CoreModule::CodingHelper::DecodeUTF8(
        engine::Resources::LoadText("configs/" + FileNameWithoutExtension(fileName)));
}

std::string ConfigsFileProviderForResources::GetConfigVersionInfo() const
{
    return "ConfigsFileProviderForResources";
}

std::optional<std::string> ConfigsFileProviderForResources::GetJsonFile(const std::string& jsonFileName) const
{
    // No ".json" is added, since the text lookup would strip it again.
    return TryGetFileText(jsonFileName);
}

std::string ConfigsFileProviderForResources::FileNameWithoutExtension(const std::string& fileName)
{
    // The folder part goes first, so a dot in a folder name is not taken for an extension:
    // "v1.2/list" gives "list".
    const size_t slash = fileName.find_last_of("/\\");
    std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

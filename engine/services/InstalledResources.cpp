#include "engine/services/InstalledResources.h"

#include <filesystem>

#include "engine/services/Resources.h"

namespace engine {

std::optional<std::string> InstalledResources::Find()
{
    std::error_code error;
    // The running program's own file, links resolved (a link in /usr/games still finds /usr).
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
    if (error) {
        return std::nullopt;
    }
    const std::filesystem::path folder =
        program.parent_path().parent_path() / "share" / "lotusreach" / "resources";
    if (!std::filesystem::is_directory(folder, error)) {
        return std::nullopt;
    }
    return folder.lexically_normal().string();
}

void InstalledResources::Use()
{
    if (const std::optional<std::string> folder = Find()) {
        Resources::SetRoot(*folder);
    }
}

}  // namespace engine

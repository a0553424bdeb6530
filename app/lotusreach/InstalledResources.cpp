/*
 * Looks for the resources relative to the executable and changes the root only when that folder
 * exists.
 */
#include "app/lotusreach/InstalledResources.h"

#include <SDL.h>

#include <filesystem>

#include "engine/services/Resources.h"

std::optional<std::string> InstalledResources::Find()
{
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        return std::nullopt;
    }
    // A program in /opt/game/bin/ gives /opt/game/share/lotusreach/resources once normalized.
    const std::filesystem::path folder =
        std::filesystem::path(base) / ".." / "share" / "lotusreach" / "resources";
    // The path holds its own copy, so SDL's buffer can go.
    SDL_free(base);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return std::nullopt;
    }
    return folder.lexically_normal().string();
}

void InstalledResources::Use()
{
    if (const std::optional<std::string> folder = Find()) {
        engine::Resources::SetRoot(*folder);
    }
}

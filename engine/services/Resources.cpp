/*
 * Turns a resource name into a file under the root folder by trying a list of extensions in order,
 * then reads that file as text or bytes or, for a picture, hands back its path. The three lookups
 * share Find, which checks the name before it touches the disk; a refused name and a missing file
 * both give an absent result.
 */
#include "engine/services/Resources.h"

#include <filesystem>

#include "engine/services/FileSystem.h"

#ifndef LOTUS_DEFAULT_RESOURCES
#define LOTUS_DEFAULT_RESOURCES "resources"
#endif

namespace engine {

namespace {

std::string& RootOverride()
{
    static std::string root;
    return root;
}

const std::vector<std::string>& TextExtensions()
{
    // The empty extension comes first, so a name that already carries its ending is found as it
    // stands.
    static const std::vector<std::string> extensions{"", ".txt", ".json", ".md5", ".csv"};
    return extensions;
}

const std::vector<std::string>& ByteExtensions()
{
    static const std::vector<std::string> extensions{"", ".bytes", ".bin", ".txt", ".json", ".md5", ".csv"};
    return extensions;
}

const std::vector<std::string>& PictureExtensions()
{
    // There is no empty entry here: a name given as "a.png" is tried as "a.png.png" and so on, so
    // callers must leave the ending off.
    static const std::vector<std::string> extensions{".png", ".jpg", ".svg"};
    return extensions;
}

}  // namespace

std::string Resources::Root()
{
    return RootOverride().empty() ? std::string(LOTUS_DEFAULT_RESOURCES) : RootOverride();
}

void Resources::SetRoot(const std::string& root)
{
    RootOverride() = root;
}

std::optional<std::string> Resources::Find(const std::string& path,
                                           const std::vector<std::string>& extensions)
{
    // Resource names may come from outside (a downloaded MD5 text): nothing that leaves the root.
    if (path.empty() || path.find("..") != std::string::npos || path.front() == '/' ||
        path.find('\\') != std::string::npos) {
        // The test for ".." looks at the text alone, so a name such as "a..b" is refused too.
        return std::nullopt;
    }
    const std::string base = FileSystem::Combine(Root(), path);
    for (const std::string& extension : extensions) {
        const std::string candidate = base + extension;
        std::error_code error;
        // With an error code passed in, a file that cannot be examined counts as no match instead
        // of throwing, and the next extension is tried.
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path)
{
    auto file = Find(path, TextExtensions());
    return file ? FileSystem::ReadAllText(*file) : std::nullopt;
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(const std::string& path)
{
    auto file = Find(path, ByteExtensions());
    return file ? FileSystem::ReadAllBytes(*file) : std::nullopt;
}

std::optional<std::string> Resources::FindPicture(const std::string& path)
{
    return Find(path, PictureExtensions());
}

}  // namespace engine

#include "engine/services/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

std::string& PersistentOverride()
{
    static std::string path;
    return path;
}

// Makes a rename inside the folder of `path` durable.
void SyncFolderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes `size` bytes to a temporary file beside `path`, syncs it and renames it over `path`.
bool WriteAtomically(const std::string& path, const char* data, size_t size)
{
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n <= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

}  // namespace

bool FileSystem::Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::optional<std::string> FileSystem::ReadAllText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return content;
}

std::optional<std::vector<uint8_t>> FileSystem::ReadAllBytes(const std::string& path)
{
    auto text = ReadAllText(path);
    if (!text) {
        return std::nullopt;
    }
    return std::vector<uint8_t>(text->begin(), text->end());
}

bool FileSystem::WriteAllText(const std::string& path, std::string_view content)
{
    return WriteAtomically(path, content.data(), content.size());
}

bool FileSystem::WriteAllBytes(const std::string& path, const std::vector<uint8_t>& content)
{
    return WriteAtomically(path, reinterpret_cast<const char*>(content.data()), content.size());
}

std::string FileSystem::Combine(const std::string& first, const std::string& second)
{
    if (first.empty()) {
        return second;
    }
    if (second.empty()) {
        return first;
    }
    // Always a join: a second piece that starts with a separator does not replace the first
    // (a name that came from outside cannot point the result elsewhere).
    const size_t start = second.find_first_not_of('/');
    if (start == std::string::npos) {
        return first;
    }
    return (std::filesystem::path(first) / std::filesystem::path(second.substr(start))).string();
}

std::string FileSystem::PersistentDataPath()
{
    std::string path = PersistentOverride();
    if (path.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg && *xdg) {
            path = Combine(xdg, "lotusreach");
        } else {
            const char* home = std::getenv("HOME");
            path = Combine(Combine(home && *home ? home : ".", ".local/share"), "lotusreach");
        }
    }
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return path;
}

void FileSystem::SetPersistentDataPath(const std::string& path)
{
    PersistentOverride() = path;
}

}  // namespace engine

#include "engine/services/FileSystem.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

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

// The marker between a file's name and the process id in the names of its temporary files.
constexpr char kTemporaryMarker[] = ".tmp-";
// Symbolic links followed at most before a write gives up following (a loop).
constexpr int kMaxLinksFollowed = 40;

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Reads the regular file at `path` into a buffer of the size it has when opened. The open
// never blocks (O_NONBLOCK: a FIFO is opened at once and then refused as not regular).
template <typename Buffer>
std::optional<Buffer> ReadRegularFile(const std::string& path, std::string& failure)
{
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) {
        failure = errno == ENOENT ? "no such file" : std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        failure = std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        failure = "is a directory";
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        failure = "is not a regular file";
        return std::nullopt;
    }
    Buffer content(static_cast<size_t>(info.st_size), 0);
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::read(file.fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            failure = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) {
            break;  // the file shrank meanwhile
        }
        done += static_cast<size_t>(n);
    }
    content.resize(done);
    return content;
}

// Writes `size` bytes to `fd`; false when the descriptor takes no more.
bool WriteAllTo(int fd, const char* data, size_t size)
{
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// Writes through to a target that is not a regular file: a character device (/dev/null,
// /dev/stdout) or a FIFO with a reader gets the bytes as they are; anything else (a folder, a
// block device, a socket, a FIFO nobody reads) is refused. Nothing is renamed over it.
bool WriteThrough(const std::string& path, const struct stat& info, const char* data, size_t size)
{
    if (!S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) {
        return false;
    }
    // O_NONBLOCK: a FIFO without a reader is refused at once instead of waiting for one.
    const Descriptor target{::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (target.fd < 0) {
        return false;
    }
    const int flags = ::fcntl(target.fd, F_GETFL);
    if (flags < 0 || ::fcntl(target.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return false;
    }
    return WriteAllTo(target.fd, data, size);
}

// Writes `size` bytes to a temporary file beside the file `path` reaches, syncs it and renames
// it over that file. A target that exists and is not a regular file is written through or
// refused, never replaced.
bool WriteAtomically(const std::string& requestedPath, const char* data, size_t size)
{
    const std::string path = FileSystem::WriteTarget(requestedPath);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return WriteThrough(path, info, data, size);
    }
    const std::string temporary = path + kTemporaryMarker + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    if (!WriteAllTo(fd, data, size)) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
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
    std::string failure;
    return ReadAllText(path, failure);
}

std::optional<std::string> FileSystem::ReadAllText(const std::string& path, std::string& failure)
{
    return ReadRegularFile<std::string>(path, failure);
}

std::optional<std::vector<uint8_t>> FileSystem::ReadAllBytes(const std::string& path)
{
    std::string failure;
    return ReadAllBytes(path, failure);
}

std::optional<std::vector<uint8_t>> FileSystem::ReadAllBytes(const std::string& path, std::string& failure)
{
    return ReadRegularFile<std::vector<uint8_t>>(path, failure);
}

bool FileSystem::WriteAllText(const std::string& path, std::string_view content)
{
    return WriteAtomically(path, content.data(), content.size());
}

bool FileSystem::WriteAllBytes(const std::string& path, const std::vector<uint8_t>& content)
{
    return WriteAtomically(path, reinterpret_cast<const char*>(content.data()), content.size());
}

int FileSystem::RemoveStaleTemporaries(const std::string& path)
{
    const std::filesystem::path target(WriteTarget(path));
    const std::string name = target.filename().string();
    return RemoveStaleTemporariesIn(target.parent_path().string(),
                                    [&name](std::string_view candidate) { return candidate == name; });
}

int FileSystem::RemoveStaleTemporariesIn(const std::string& folderPath,
                                         const std::function<bool(std::string_view name)>& isTarget)
{
    const std::filesystem::path folder = folderPath.empty() ? "." : folderPath;
    std::error_code error;
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        const size_t marker = name.rfind(kTemporaryMarker);
        if (marker == std::string::npos || marker == 0 ||
            !isTarget(std::string_view(name).substr(0, marker))) {
            continue;
        }
        const std::string digits = name.substr(marker + std::strlen(kTemporaryMarker));
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
            digits.size() > 9) {
            continue;
        }
        // This process writes one file at a time and is not writing now, so a file of its own
        // id is a leftover of an earlier process that had the same id.
        const pid_t owner = static_cast<pid_t>(std::stol(digits));
        const bool running = owner != ::getpid() && (::kill(owner, 0) == 0 || errno == EPERM);
        if (!running) {
            stale.push_back(it->path());
        }
    }
    int removed = 0;
    for (const std::filesystem::path& file : stale) {
        removed += std::filesystem::remove(file, error) ? 1 : 0;
    }
    return removed;
}

std::string FileSystem::WriteTarget(const std::string& path)
{
    std::filesystem::path target(path);
    std::error_code error;
    for (int followed = 0; followed < kMaxLinksFollowed && std::filesystem::is_symlink(target, error);
         ++followed) {
        const std::filesystem::path link = std::filesystem::read_symlink(target, error);
        if (error) {
            break;
        }
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target.string();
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

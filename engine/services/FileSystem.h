#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The file system as the game sees it: existence tests, whole-file reads and writes, path
// joining and the per-application persistent data folder. Writes go to a temporary file that
// is renamed over the target, so a reader never sees half a file.
class FileSystem {
public:
    static bool Exists(const std::string& path);
    // The whole file, or absent when it cannot be read. Only regular files are read (a folder,
    // a device such as /dev/zero or a FIFO is refused at once, without waiting on it), and no
    // more than the size the file has when it is opened, so memory stays bounded by the real
    // size of the input. The overloads with `failure` say why a read failed ("no such file",
    // "is a directory", "is not a regular file", "Permission denied", ...).
    static std::optional<std::string> ReadAllText(const std::string& path);
    static std::optional<std::string> ReadAllText(const std::string& path, std::string& failure);
    static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path);
    static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path, std::string& failure);
    // Replaces the file's content atomically (temporary file, flush, rename). A path that is a
    // symbolic link is written through: the file it points to gets the new content and the
    // link stays. A target that exists and is not a regular file is never replaced: a
    // character device (/dev/null, /dev/stdout) or a FIFO that has a reader is written through,
    // anything else (a folder, a block device, a socket, a FIFO nobody reads) is refused. False
    // on failure; no temporary file is left behind.
    static bool WriteAllText(const std::string& path, std::string_view content);
    static bool WriteAllBytes(const std::string& path, const std::vector<uint8_t>& content);
    // Removes the temporary files that writes to `path` left behind when their process died
    // before the rename; those of a process still running are left alone. Returns how many
    // were removed.
    static int RemoveStaleTemporaries(const std::string& path);
    // The same for every file of `folder` whose name `isTarget` takes: the temporary files of
    // writes to those files are removed when their process died before the rename.
    static int RemoveStaleTemporariesIn(const std::string& folder,
                                        const std::function<bool(std::string_view name)>& isTarget);
    // The file a write to `path` reaches: `path` itself, or the end of its chain of symbolic
    // links.
    static std::string WriteTarget(const std::string& path);
    // Joins two path pieces with one separator. Leading separators of `second` are dropped, so
    // the result always lies under `first` unless `second` climbs out with "..".
    static std::string Combine(const std::string& first, const std::string& second);

    // "$XDG_DATA_HOME/lotusreach" (default "~/.local/share/lotusreach"), created on first use.
    static std::string PersistentDataPath();
    // Points the persistent data folder elsewhere (tests, tools). Empty restores the default.
    static void SetPersistentDataPath(const std::string& path);
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

// The commands of the lotusreach-data program, which builds and inspects configuration
// packages. Each command returns the process exit status: 0 on success, 1 after printing one
// line to the error stream that names the file and what is wrong with it. Output files are
// written whole or not at all (temporary file, then rename).
class DataTool {
public:
    DataTool(std::ostream& out, std::ostream& err);

    // Packs every regular file directly in `directory` (entries named by file name, in byte
    // order of the names) into `outputFile`, writes its MD5 to "config.md5" beside it and
    // prints the MD5. The package and its MD5 file are written together or not at all; they
    // are not packed themselves when they lie in `directory`; a symbolic link in `directory`,
    // a file over the entry limit, or an output named "config.md5" is refused.
    int Pack(const std::string& directory, const std::string& outputFile);
    // Prints one line per entry record in header order: name, data offset, data length and
    // uncompressed size, separated by tabs (control characters of a name shown as '?').
    int List(const std::string& packageFile);
    // Writes the decompressed bytes of the entry `name` to `outputFile`, or to the output
    // stream when it is absent.
    int Extract(const std::string& packageFile, const std::string& name,
                const std::optional<std::string>& outputFile);
    // Succeeds when the package is one the game's updater would store and load
    // (ConfigPackageCheck: every entry record decompresses, an entry for every file the game
    // reads, no larger than a package may be) and (when `md5File` is given) the package's MD5
    // is the one that file names.
    int Verify(const std::string& packageFile, const std::optional<std::string>& md5File = std::nullopt);

private:
    // Runs one command: 0 when it returns, else the failure printed as by Fail (naming `file`
    // unless the failure names its own).
    int Run(const std::string& file, const std::function<void()>& command);
    // Prints "lotusreach-data: FILE: WHAT" as one line and returns 1.
    int Fail(const std::string& file, const std::string& what);

    // ---- Streams.
    std::ostream& mOut;
    std::ostream& mErr;
};

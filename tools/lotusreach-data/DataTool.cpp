#include "DataTool.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "config/ConfigFilePack.h"
#include "config/ConfigFileUnpack.h"
#include "config/ConfigPackageCheck.h"
#include "config/LZMAHelper.h"
#include "engine/services/FileSystem.h"

namespace {

namespace fs = std::filesystem;

// The MD5 file written beside every package.
constexpr char kMd5FileName[] = "config.md5";

// Signals a failure of the command with the file it concerns.
struct CommandError : std::runtime_error {
    CommandError(std::string file, const std::string& what) : std::runtime_error(what), file(std::move(file))
    {
    }
    std::string file;
};

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::string failure;
    auto bytes = engine::FileSystem::ReadAllBytes(path, failure);
    if (!bytes) {
        throw CommandError(path, failure == "is a directory" ? "is a directory, not a file" : failure);
    }
    return std::move(*bytes);
}

// The path a file is reached by, for telling whether two paths name the same file.
fs::path SameFileKey(const std::string& path)
{
    std::error_code error;
    const fs::path key = fs::weakly_canonical(engine::FileSystem::WriteTarget(path), error);
    return error ? fs::absolute(path) : key;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    if (!engine::FileSystem::WriteAllBytes(path, bytes)) {
        throw CommandError(path, "cannot be written");
    }
}

// Writes two files so that either both get their new content or neither changes: each is
// written whole under a staging name beside it first, and only when both are there are they
// renamed into place.
void WriteBoth(const std::string& firstPath, const std::vector<std::uint8_t>& first,
               const std::string& secondPath, const std::vector<std::uint8_t>& second)
{
    const std::string firstTarget = engine::FileSystem::WriteTarget(firstPath);
    const std::string secondTarget = engine::FileSystem::WriteTarget(secondPath);
    const std::string staging = ".staged-" + std::to_string(::getpid());
    const std::vector<std::pair<std::string, std::string>> moves = {{firstTarget + staging, firstTarget},
                                                                    {secondTarget + staging, secondTarget}};
    std::error_code ignored;
    const auto removeStaged = [&] {
        for (const auto& [staged, target] : moves) {
            fs::remove(staged, ignored);
        }
    };
    try {
        // A folder in a target's place would refuse the rename after the other one went through,
        // and a device or a FIFO is never replaced by a file: both are refused before writing.
        for (const auto& [staged, target] : moves) {
            const fs::file_status status = fs::status(target, ignored);
            if (fs::exists(status) && !fs::is_regular_file(status)) {
                throw CommandError(staged, fs::is_directory(status)
                                               ? "cannot be written: is a directory"
                                               : "cannot be written: is not a regular file");
            }
        }
        WriteFile(moves[0].first, first);
        WriteFile(moves[1].first, second);
    } catch (const CommandError& error) {
        removeStaged();
        throw CommandError(error.file == moves[0].first ? firstPath : secondPath, error.what());
    }
    for (const auto& [staged, target] : moves) {
        std::error_code error;
        fs::rename(staged, target, error);
        if (error) {
            removeStaged();
            throw CommandError(target, "cannot be written: " + error.message());
        }
    }
}

ConfigFileUnpack OpenPackage(const std::string& path)
{
    std::vector<std::uint8_t> bytes = ReadFile(path);
    try {
        return ConfigFileUnpack(std::move(bytes));
    } catch (const std::runtime_error& error) {
        throw CommandError(path, error.what());
    }
}

// The regular files directly in `directory`, in byte order of their names, less the files
// named in `outputs` (a package packed into its own folder does not pack the previous one). A
// symbolic link is refused: it could take in any file outside the folder.
std::vector<fs::path> FilesToPack(const std::string& directory, const std::vector<fs::path>& outputs)
{
    std::error_code error;
    if (!fs::is_directory(directory, error)) {
        throw CommandError(directory, "no such directory");
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        if (entry.is_symlink(error)) {
            throw CommandError(entry.path().string(), "is a symbolic link; only regular files are packed");
        }
        if (entry.is_regular_file(error) &&
            std::find(outputs.begin(), outputs.end(), SameFileKey(entry.path().string())) == outputs.end()) {
            files.push_back(entry.path());
        }
    }
    if (error) {
        throw CommandError(directory, "cannot be listed: " + error.message());
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    return files;
}

// A text fit for one line or one field: control characters (which a damaged name or a file
// name may hold, tabs and line ends among them) become '?'.
std::string OneLine(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
    return text;
}

}  // namespace

DataTool::DataTool(std::ostream& out, std::ostream& err) : mOut(out), mErr(err) {}

int DataTool::Pack(const std::string& directory, const std::string& outputFile)
{
    return Run(directory, [&] {
        const fs::path md5File = fs::path(outputFile).parent_path() / kMd5FileName;
        if (SameFileKey(outputFile) == SameFileKey(md5File.string())) {
            throw CommandError(outputFile, std::string("is where the package's MD5 goes (") + kMd5FileName +
                                               "); name the package otherwise");
        }
        const std::vector<fs::path> files =
            FilesToPack(directory, {SameFileKey(outputFile), SameFileKey(md5File.string())});
        std::vector<std::string> names;
        names.reserve(files.size());
        for (const fs::path& file : files) {
            names.push_back(file.filename().string());
        }
        // The header size follows from the names alone; check it before compressing anything.
        const std::int64_t headerEnd = ConfigFilePack::HeaderEndOf(names);
        if (headerEnd > ConfigFilePack::kMaxHeaderEnd) {
            throw CommandError(directory, "package header of " + std::to_string(headerEnd) + " bytes for " +
                                              std::to_string(files.size()) + " files is over the limit of " +
                                              std::to_string(ConfigFilePack::kMaxHeaderEnd) + " bytes");
        }
        ConfigFilePack pack;
        for (size_t i = 0; i < files.size(); ++i) {
            const std::vector<std::uint8_t> content = ReadFile(files[i].string());
            if (content.size() > static_cast<std::size_t>(LZMAHelper::kMaxUncompressedSize)) {
                throw CommandError(files[i].string(), std::to_string(content.size()) +
                                                          " bytes, over the limit of " +
                                                          std::to_string(LZMAHelper::kMaxUncompressedSize) +
                                                          " bytes for one entry");
            }
            pack.AddFile(names[i], content);
        }
        std::vector<std::uint8_t> bytes;
        try {
            bytes = pack.ToBytes();
        } catch (const std::length_error& error) {
            throw CommandError(directory, error.what());
        }
        const std::string md5 = ConfigPackageCheck::Md5Hex(bytes);
        WriteBoth(outputFile, bytes, md5File.string(), std::vector<std::uint8_t>(md5.begin(), md5.end()));
        mOut << md5 << '\n';
    });
}

int DataTool::List(const std::string& packageFile)
{
    return Run(packageFile, [&] {
        const ConfigFileUnpack unpack = OpenPackage(packageFile);
        // Two bytes of header and nothing else (or a header that ends before it begins) list
        // nothing: that is no package to look into, and saying so beats an empty success.
        if (unpack.Records().empty()) {
            throw CommandError(packageFile, "holds no entries");
        }
        std::string lines;
        for (const ConfigFileUnpack::EntryRecord& record : unpack.Records()) {
            // A name holding a tab or a line end would break the one-line, tab-separated form.
            lines += OneLine(record.name) + '\t' + std::to_string(record.range.start) + '\t' +
                     std::to_string(record.range.length) + '\t' +
                     std::to_string(unpack.UncompressedSize(record)) + '\n';
        }
        mOut << lines;
    });
}

int DataTool::Extract(const std::string& packageFile, const std::string& name,
                      const std::optional<std::string>& outputFile)
{
    return Run(packageFile, [&] {
        const ConfigFileUnpack unpack = OpenPackage(packageFile);
        const std::optional<std::vector<std::uint8_t>> bytes = unpack.TryGetFileBytes(name);
        if (!bytes) {
            throw CommandError(packageFile, "no entry named " + name);
        }
        if (outputFile) {
            WriteFile(*outputFile, *bytes);
        } else {
            mOut.write(reinterpret_cast<const char*>(bytes->data()),
                       static_cast<std::streamsize>(bytes->size()));
        }
    });
}

int DataTool::Verify(const std::string& packageFile, const std::optional<std::string>& md5File)
{
    return Run(packageFile, [&] {
        const ConfigFileUnpack unpack = OpenPackage(packageFile);
        if (md5File) {
            const std::vector<std::uint8_t> text = ReadFile(*md5File);
            std::string expected(text.begin(), text.end());
            expected.erase(expected.find_last_not_of(" \t\r\n") + 1);
            const std::string actual = ConfigPackageCheck::Md5Hex(unpack.BinData());
            if (expected != actual) {
                throw CommandError(packageFile, "MD5 " + actual + " differs from the " + expected + " that " +
                                                    *md5File + " names");
            }
        }
        // The check the game's updater makes before it stores or loads a package.
        if (const std::optional<std::string> problem = ConfigPackageCheck::Check(unpack, "")) {
            throw CommandError(packageFile, *problem);
        }
        mOut << packageFile << ": " << unpack.Records().size() << " entries, all whole"
             << (md5File ? ", MD5 as " + *md5File + " names" : std::string()) << "\n";
    });
}

int DataTool::Run(const std::string& file, const std::function<void()>& command)
{
    try {
        command();
        return 0;
    } catch (const CommandError& error) {
        return Fail(error.file, error.what());
    } catch (const std::exception& error) {
        return Fail(file, error.what());
    }
}

int DataTool::Fail(const std::string& file, const std::string& what)
{
    mOut.flush();
    mErr << "lotusreach-data: " << OneLine(file) << ": " << OneLine(what) << '\n';
    return 1;
}

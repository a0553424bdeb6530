#include "DataTool.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "config/ConfigFilePack.h"
#include "config/ConfigFileUnpack.h"
#include "engine/services/FileSystem.h"

namespace {

namespace fs = std::filesystem;

// Signals a failure of the command with the file it concerns.
struct CommandError : std::runtime_error {
    CommandError(std::string file, const std::string& what)
        : std::runtime_error(what), file(std::move(file))
    {
    }
    std::string file;
};

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::error_code error;
    if (!fs::exists(path, error)) {
        throw CommandError(path, "no such file");
    }
    if (fs::is_directory(path, error)) {
        throw CommandError(path, "is a directory, not a file");
    }
    auto bytes = engine::FileSystem::ReadAllBytes(path);
    if (!bytes) {
        throw CommandError(path, "cannot be read");
    }
    return std::move(*bytes);
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    if (!engine::FileSystem::WriteAllBytes(path, bytes)) {
        throw CommandError(path, "cannot be written");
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

// The regular files directly in `directory`, in byte order of their names.
std::vector<fs::path> FilesToPack(const std::string& directory)
{
    std::error_code error;
    if (!fs::is_directory(directory, error)) {
        throw CommandError(directory, "no such directory");
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        if (entry.is_regular_file(error)) {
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
        const std::vector<fs::path> files = FilesToPack(directory);
        std::vector<std::string> names;
        names.reserve(files.size());
        for (const fs::path& file : files) {
            names.push_back(file.filename().string());
        }
        // The header size follows from the names alone; check it before compressing anything.
        const std::int64_t headerEnd = ConfigFilePack::HeaderEndOf(names);
        if (headerEnd > ConfigFilePack::kMaxHeaderEnd) {
            throw CommandError(directory, "package header of " + std::to_string(headerEnd) +
                                              " bytes for " + std::to_string(files.size()) +
                                              " files is over the limit of " +
                                              std::to_string(ConfigFilePack::kMaxHeaderEnd) +
                                              " bytes");
        }
        ConfigFilePack pack;
        for (size_t i = 0; i < files.size(); ++i) {
            pack.AddFile(names[i], ReadFile(files[i].string()));
        }
        std::vector<std::uint8_t> bytes;
        try {
            bytes = pack.ToBytes();
        } catch (const std::length_error& error) {
            throw CommandError(directory, error.what());
        }
        const std::string md5 = Md5Hex(bytes);
        const fs::path md5File = fs::path(outputFile).parent_path() / "config.md5";
        WriteFile(outputFile, bytes);
        WriteFile(md5File.string(), std::vector<std::uint8_t>(md5.begin(), md5.end()));
        mOut << md5 << '\n';
    });
}

int DataTool::List(const std::string& packageFile)
{
    return Run(packageFile, [&] {
        const ConfigFileUnpack unpack = OpenPackage(packageFile);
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

int DataTool::Verify(const std::string& packageFile)
{
    return Run(packageFile, [&] {
        const ConfigFileUnpack unpack = OpenPackage(packageFile);
        for (const ConfigFileUnpack::EntryRecord& record : unpack.Records()) {
            unpack.GetRecordBytes(record);
        }
        mOut << packageFile << ": " << unpack.Records().size() << " entries, all whole\n";
    });
}

std::string DataTool::Md5Hex(std::span<const std::uint8_t> bytes)
{
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &size) != 1) {
        throw std::runtime_error("MD5 is not available");
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0x0F];
    }
    return hex;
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

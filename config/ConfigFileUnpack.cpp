#include "config/ConfigFileUnpack.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "config/LZMAHelper.h"
#include "engine/FileSystem.h"

namespace {

// A bounds-checked little-endian cursor over the package header.
class HeaderReader {
public:
    HeaderReader(std::span<const std::uint8_t> bytes) : mBytes(bytes) {}

    std::int64_t Position() const { return mPosition; }
    std::int64_t Available() const { return static_cast<std::int64_t>(mBytes.size()) - mPosition; }

    std::uint32_t ReadUInt(int size)
    {
        Require(size);
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) {
            value |= static_cast<std::uint32_t>(mBytes[static_cast<std::size_t>(mPosition + i)])
                     << (8 * i);
        }
        mPosition += size;
        return value;
    }
    std::string ReadText(std::int64_t size)
    {
        Require(size);
        std::string text(reinterpret_cast<const char*>(mBytes.data() + mPosition),
                         static_cast<std::size_t>(size));
        mPosition += size;
        return text;
    }

private:
    void Require(std::int64_t size) const
    {
        if (Available() < size) {
            throw std::runtime_error("package header is cut off at byte " +
                                     std::to_string(mBytes.size()));
        }
    }

    std::span<const std::uint8_t> mBytes;
    std::int64_t mPosition = 0;
};

std::vector<std::uint8_t> ReadPackageFile(const std::string& filePath)
{
    auto bytes = engine::FileSystem::ReadAllBytes(filePath);
    if (!bytes) {
        throw std::runtime_error("cannot read the config package " + filePath);
    }
    return std::move(*bytes);
}

}  // namespace

ConfigFileUnpack::ConfigFileUnpack(const std::string& filePath)
    : ConfigFileUnpack(ReadPackageFile(filePath))
{
}

ConfigFileUnpack::ConfigFileUnpack(std::vector<std::uint8_t> fileData) : binData(std::move(fileData))
{
    ReadHeader();
}

void ConfigFileUnpack::ReadHeader()
{
    HeaderReader reader(binData);
    const auto headerEnd = static_cast<std::int16_t>(reader.ReadUInt(2));
    if (headerEnd > static_cast<std::int64_t>(binData.size())) {
        throw std::runtime_error("package header ends at byte " + std::to_string(headerEnd) +
                                 " but the file has only " + std::to_string(binData.size()) +
                                 " bytes");
    }
    // The header is read only up to its end, so a record that claims more never reaches into
    // the data areas.
    HeaderReader header(std::span<const std::uint8_t>(binData).first(
        static_cast<std::size_t>(std::max<std::int64_t>(headerEnd, 2))));
    header.ReadUInt(2);
    std::int64_t dataOffset = headerEnd;
    while (header.Position() < headerEnd) {
        const std::int64_t recordStart = header.Position();
        if (header.Available() < 6) {
            throw std::runtime_error("entry record at byte " + std::to_string(recordStart) +
                                     " runs past the header end " + std::to_string(headerEnd));
        }
        const std::int64_t nameLength = header.ReadUInt(2);
        if (nameLength == 0) {
            throw std::runtime_error("entry record at byte " + std::to_string(recordStart) +
                                     " has an empty name");
        }
        if (header.Available() < nameLength + 4) {
            throw std::runtime_error("entry record at byte " + std::to_string(recordStart) +
                                     " runs past the header end " + std::to_string(headerEnd));
        }
        std::string name = header.ReadText(nameLength);
        const auto length = static_cast<std::int32_t>(header.ReadUInt(4));
        const FileRange range{dataOffset, length};
        filesData[name] = range;
        records.push_back({std::move(name), range});
        dataOffset += length;
    }
}

std::optional<std::string> ConfigFileUnpack::TryGetFileText(const std::string& fileName) const
{
    std::vector<std::uint8_t> output;
    if (!Decompress(fileName, output)) {
        return std::nullopt;
    }
    return std::string(output.begin(), output.end());
}

std::optional<std::vector<std::uint8_t>> ConfigFileUnpack::TryGetFileBytes(
    const std::string& fileName) const
{
    std::vector<std::uint8_t> output;
    if (!Decompress(fileName, output)) {
        return std::nullopt;
    }
    return output;
}

std::vector<std::string> ConfigFileUnpack::GetFileList() const
{
    std::vector<std::string> names;
    for (const EntryRecord& record : records) {
        if (std::find(names.begin(), names.end(), record.name) == names.end()) {
            names.push_back(record.name);
        }
    }
    return names;
}

std::int32_t ConfigFileUnpack::UncompressedSize(const EntryRecord& record) const
{
    return LZMAHelper::ReadUncompressedSize(Area(record.name, record.range));
}

bool ConfigFileUnpack::Decompress(const std::string& fileName,
                                  std::vector<std::uint8_t>& output) const
{
    const auto found = filesData.find(fileName);
    if (found == filesData.end()) {
        return false;
    }
    const std::span<const std::uint8_t> area = Area(fileName, found->second);
    try {
        LZMAHelper::Decompress(area, static_cast<std::int64_t>(area.size()), output);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("entry " + fileName + ": " + error.what());
    }
    return true;
}

std::span<const std::uint8_t> ConfigFileUnpack::Area(const std::string& fileName,
                                                     const FileRange& range) const
{
    const auto size = static_cast<std::int64_t>(binData.size());
    if (range.length < 0) {
        throw std::runtime_error("entry " + fileName + " has a negative data length " +
                                 std::to_string(range.length));
    }
    if (range.start < 0 || range.start > size || range.length > size - range.start) {
        throw std::runtime_error("entry " + fileName + ": data area " +
                                 std::to_string(range.start) + "+" +
                                 std::to_string(range.length) + " lies outside the " +
                                 std::to_string(size) + "-byte package");
    }
    return std::span<const std::uint8_t>(binData).subspan(static_cast<std::size_t>(range.start),
                                                          static_cast<std::size_t>(range.length));
}

/*
 * Turns one package held in memory into named byte ranges and decompresses them on request. Both
 * constructors end in ReadHeader, which fills `records` (header order) and `filesData` (lookup by
 * name) and does not touch the compressed data. Requests by name go through Decompress and
 * requests by record go straight to DecompressRange; both paths, and UncompressedSize, pass
 * through Area, the one place where a range is tested against the package. Requests that return
 * text or bytes borrow a stream from the shared cache, while DecompressRecord writes into the
 * caller's stream.
 */
#include "config/ConfigFileUnpack.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "config/LZMAHelper.h"
#include "core/BufferExtension.h"
#include "core/ByteBuffer.h"
#include "core/CodingHelper.h"
#include "core/MemoryStreamCache.h"
#include "engine/services/FileSystem.h"

namespace {

using kiln::CoreModule::BufferExtension;
using kiln::CoreModule::ByteBuffer;
using kiln::CoreModule::CodingHelper;
using kiln::CoreModule::MemoryStream;
using kiln::CoreModule::MemoryStreamCache;

// Takes a stream from the cache and gives it back when the request ends, failed or not.
class CachedStream {
public:
    CachedStream() : mStream(MemoryStreamCache::Get()) {}
    ~CachedStream() { MemoryStreamCache::Release(std::move(mStream)); }
    // A copy would hold the same stream, and the two destructors would then release it to the
    // cache twice.
    CachedStream(const CachedStream&) = delete;
    CachedStream& operator=(const CachedStream&) = delete;

    MemoryStream& operator*() const { return *mStream; }
    MemoryStream* operator->() const { return mStream.get(); }

private:
    std::shared_ptr<MemoryStream> mStream;
};

std::vector<std::uint8_t> ReadPackageFile(const std::string& filePath)
{
    std::string failure;
    auto bytes = engine::FileSystem::ReadAllBytes(filePath, failure);
    if (!bytes) {
        throw std::runtime_error("cannot read the config package " + filePath + ": " + failure);
    }
    return std::move(*bytes);
}

}  // namespace

// Delegates to the constructor taking bytes, so a package from disk and one from memory pass
// through the same header reading.
ConfigFileUnpack::ConfigFileUnpack(const std::string& filePath) : ConfigFileUnpack(ReadPackageFile(filePath))
{
}

ConfigFileUnpack::ConfigFileUnpack(std::vector<std::uint8_t> fileData) : binData(std::move(fileData))
{
    ReadHeader();
}

// Walks the records and adds up their lengths to find where each data area starts, since the
// header stores no offsets. For "a.json" with length 100 and "b.json" with length 50, each record
// takes 6 + 6 = 12 bytes and the header ends at 2 + 24 = 26, so the areas start at 26 and 126.
void ConfigFileUnpack::ReadHeader()
{
    if (binData.size() < 2) {
        throw std::runtime_error("package of " + std::to_string(binData.size()) +
                                 " bytes is too short for its header");
    }
    ByteBuffer start(binData, 0, 2);
    const std::int16_t headerEnd = start.ReadInt16();
    if (headerEnd > static_cast<std::int64_t>(binData.size())) {
        throw std::runtime_error("package header ends at byte " + std::to_string(headerEnd) +
                                 " but the file has only " + std::to_string(binData.size()) + " bytes");
    }
    // The view ends at the header end, so a record that claims more than is left of the
    // header fails there instead of reading into the data areas.
    ByteBuffer header(binData, 0, std::max<std::int32_t>(headerEnd, 2));
    // The view starts at byte 0 and the end field is skipped, so header.Position() is also the
    // offset in the package; the loop condition and the record offsets in the messages rely on
    // that. A header end of 2 or less leaves the loop without a record.
    header.Skip(2);
    // Kept in 64 bits because the sum of several 32-bit lengths can pass the 32-bit range.
    std::int64_t dataOffset = headerEnd;
    while (header.Position() < headerEnd) {
        const std::int32_t recordStart = header.Position();
        std::optional<std::string> name;
        std::int32_t length = 0;
        try {
            name = BufferExtension::ReadUTF8(header);
            if (name) {
                length = header.ReadInt32();
            }
        } catch (const std::out_of_range&) {
            throw std::runtime_error("entry record at byte " + std::to_string(recordStart) +
                                     " runs past the header end " + std::to_string(headerEnd));
        }
        if (!name) {
            throw std::runtime_error("entry record at byte " + std::to_string(recordStart) +
                                     " has an empty name");
        }
        const FileRange range{dataOffset, length};
        // The map entry is written first because the next line moves the name out of `name`.
        filesData[*name] = range;
        records.push_back({std::move(*name), range});
        // The length is added as read. Area tests the range when the entry is asked for, so
        // building the reader does not fail on it.
        dataOffset += length;
    }
}

std::optional<std::string> ConfigFileUnpack::TryGetFileText(const std::string& fileName) const
{
    CachedStream output;
    const std::optional<std::int32_t> size = Decompress(fileName, *output);
    if (!size) {
        return std::nullopt;
    }
    // The returned size limits the decoding to this entry's bytes, whatever the size of the
    // borrowed stream's buffer.
    return CodingHelper::DecodeUTF8(output->GetBuffer(), 0, *size);
}

std::optional<std::vector<std::uint8_t>> ConfigFileUnpack::TryGetFileBytes(const std::string& fileName) const
{
    CachedStream output;
    if (!Decompress(fileName, *output)) {
        return std::nullopt;
    }
    return output->ToArray();
}

std::vector<std::string> ConfigFileUnpack::GetFileList() const
{
    std::vector<std::string> names;
    // The views point at the names inside `records`, which does not change here. Views of the
    // strings in `names` could dangle once that vector grows and moves them.
    std::unordered_set<std::string_view> seen;
    for (const EntryRecord& record : records) {
        if (seen.insert(record.name).second) {
            names.push_back(record.name);
        }
    }
    return names;
}

std::vector<std::uint8_t> ConfigFileUnpack::GetRecordBytes(const EntryRecord& record) const
{
    CachedStream output;
    DecompressRange(record.name, record.range, *output);
    return output->ToArray();
}

std::int32_t ConfigFileUnpack::DecompressRecord(const EntryRecord& record, MemoryStream& output,
                                                const LZMAHelper::ProgressChanged& progressChanged) const
{
    return DecompressRange(record.name, record.range, output, progressChanged);
}

std::int32_t ConfigFileUnpack::UncompressedSize(const EntryRecord& record) const
{
    // Reads only the stored size, so a tool can list sizes without decompressing anything.
    return LZMAHelper::ReadUncompressedSize(Area(record.name, record.range));
}

std::optional<std::int32_t> ConfigFileUnpack::Decompress(const std::string& fileName,
                                                         MemoryStream& output) const
{
    // Names match byte for byte, so a difference in case is a different entry.
    const auto found = filesData.find(fileName);
    if (found == filesData.end()) {
        return std::nullopt;
    }
    return DecompressRange(fileName, found->second, output);
}

std::int32_t ConfigFileUnpack::DecompressRange(const std::string& fileName, const FileRange& range,
                                               MemoryStream& output,
                                               const LZMAHelper::ProgressChanged& progressChanged) const
{
    // Called outside the try block because the messages of Area already name the entry; inside it
    // the name would appear twice.
    const std::span<const std::uint8_t> area = Area(fileName, range);
    // Only std::runtime_error gets the entry name added. Anything else, such as an object of
    // another type thrown by `progressChanged`, passes through unchanged, and ConfigPackageCheck
    // depends on this to stop a check.
    try {
        return LZMAHelper::Decompress(area, static_cast<std::int64_t>(area.size()), output, progressChanged);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("entry " + fileName + ": " + error.what());
    }
}

std::span<const std::uint8_t> ConfigFileUnpack::Area(const std::string& fileName,
                                                     const FileRange& range) const
{
    const auto size = static_cast<std::int64_t>(binData.size());
    if (range.length < 0) {
        throw std::runtime_error("entry " + fileName + " has a negative data length " +
                                 std::to_string(range.length));
    }
    // The length is compared with what is left after the start, which avoids a sum that could
    // overflow. With a size of 100 and a start of 90, a length of 10 fits and 11 is refused. A
    // start equal to the size is accepted with length 0 and gives an empty span.
    if (range.start < 0 || range.start > size || range.length > size - range.start) {
        throw std::runtime_error("entry " + fileName + ": data area " + std::to_string(range.start) + "+" +
                                 std::to_string(range.length) + " lies outside the " + std::to_string(size) +
                                 "-byte package");
    }
    // The span borrows from `binData` and copies nothing, so it must not outlive those bytes.
    return std::span<const std::uint8_t>(binData).subspan(static_cast<std::size_t>(range.start),
                                                          static_cast<std::size_t>(range.length));
}

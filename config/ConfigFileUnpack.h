#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/LZMAHelper.h"
#include "core/MemoryStream.h"

// Reader of a configuration package ("config.bin"): a header that lists the entries by name
// and data length, followed by one LZMA data area per entry (see LZMAHelper). The whole package
// is kept in memory; each request decompresses its entry anew. The header is checked when the
// reader is built (a package shorter than its header, a record running past the header end or
// a record with an empty name throw std::runtime_error); an entry whose data area lies outside
// the file, or whose compressed data is damaged, throws std::runtime_error when it is requested.
class ConfigFileUnpack {
public:
    // Where an entry's data area lies in binData.
    struct FileRange {
        std::int64_t start = 0;
        std::int64_t length = 0;
    };
    // One entry record of the header, in header order (names may repeat).
    struct EntryRecord {
        std::string name;
        FileRange range;
    };

    // Reads the whole file at `filePath` and reads its header. Throws std::runtime_error when
    // the file cannot be read or its header is damaged.
    explicit ConfigFileUnpack(const std::string& filePath);
    // Keeps `fileData` as the package and reads its header; no entry is decompressed here.
    explicit ConfigFileUnpack(std::vector<std::uint8_t> fileData);

    // The entry decompressed and decoded as UTF-8 text, or absent when there is no such entry.
    std::optional<std::string> TryGetFileText(const std::string& fileName) const;
    // The entry decompressed, or absent when there is no entry of that name.
    std::optional<std::vector<std::uint8_t>> TryGetFileBytes(const std::string& fileName) const;
    // Every entry name, in the order in which the names first appear in the header.
    std::vector<std::string> GetFileList() const;

    // ---- The header as read (tools, tests).
    // The range of each name; a later record of the same name replaced the earlier one.
    const std::map<std::string, FileRange>& FilesData() const { return filesData; }
    // Every entry record in header order, repeated names included.
    const std::vector<EntryRecord>& Records() const { return records; }
    // The uncompressed size stored in the data area of `record`; throws like a request would
    // when the area lies outside the package.
    std::int32_t UncompressedSize(const EntryRecord& record) const;
    // The data area of `record` decompressed; also reaches a record that a later one of the
    // same name hides. Throws like a request would.
    std::vector<std::uint8_t> GetRecordBytes(const EntryRecord& record) const;
    // Decompresses the data area of `record` into `output` (a stream of the caller's, not the
    // shared stream cache, so it may run off the main thread) and returns its size; throws like
    // a request would, or whatever `progressChanged` throws.
    std::int32_t DecompressRecord(const EntryRecord& record, kiln::CoreModule::MemoryStream& output,
                                  const LZMAHelper::ProgressChanged& progressChanged = {}) const;
    // The whole package.
    const std::vector<std::uint8_t>& BinData() const { return binData; }

private:
    void ReadHeader();
    // Decompresses the data area of `fileName` into `output` and returns its size; absent
    // when there is no entry of that name.
    std::optional<std::int32_t> Decompress(const std::string& fileName,
                                           kiln::CoreModule::MemoryStream& output) const;
    // Decompresses the data area `range` of the entry `fileName` into `output`; returns U.
    std::int32_t DecompressRange(const std::string& fileName, const FileRange& range,
                                 kiln::CoreModule::MemoryStream& output,
                                 const LZMAHelper::ProgressChanged& progressChanged = {}) const;
    // The data area of `range`, checked to lie inside binData.
    std::span<const std::uint8_t> Area(const std::string& fileName, const FileRange& range) const;

    // ---- The package.
    std::map<std::string, FileRange> filesData;
    std::vector<EntryRecord> records;
    std::vector<std::uint8_t> binData;
};

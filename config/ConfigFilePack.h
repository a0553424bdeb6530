#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Assembles a configuration package, the counterpart of ConfigFileUnpack: entries are kept in
// the order they are added, each compressed on its own with LZMAHelper::Compress, and the
// header lists them in that order. The game only reads packages; the data tool and the tests
// write them with this.
class ConfigFilePack {
public:
    // The largest header end a package can have (the field is signed 16-bit).
    static constexpr std::int64_t kMaxHeaderEnd = 32767;

    // Adds an entry named `name` holding `content`. Throws std::invalid_argument when `name`
    // is empty or longer than 65535 bytes, or `content` does not fit a 32-bit size.
    void AddFile(const std::string& name, std::span<const std::uint8_t> content);

    // The header end H of the package as it stands: 2 plus 6 + name length for every entry.
    std::int64_t HeaderEnd() const;
    // The header end of a package whose entries have the names `names` (known before any
    // content is compressed).
    static std::int64_t HeaderEndOf(std::span<const std::string> names);
    // The number of entries added.
    std::size_t Count() const { return entries.size(); }

    // The package bytes. Throws std::length_error when the header would pass kMaxHeaderEnd or
    // the package would pass 2 GiB.
    std::vector<std::uint8_t> ToBytes() const;

private:
    // The header bytes before the first record, and those of the record of one name.
    static constexpr std::int64_t kHeaderStart = 2;
    static std::int64_t RecordSize(const std::string& name);

    struct Entry {
        std::string name;
        std::vector<std::uint8_t> area;  // the framed, compressed data area
    };

    // ---- Entries in header order.
    std::vector<Entry> entries;
};

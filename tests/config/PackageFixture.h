#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "config/LZMAHelper.h"

// Builds configuration packages byte by byte for the tests: header records with any name and
// data length, and data areas with any content, so damaged packages are as easy as good ones.
namespace packagefixture {

inline void AppendLE(std::vector<std::uint8_t>& out, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

inline std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// One data area made by LZMAHelper::Compress.
inline std::vector<std::uint8_t> CompressedArea(const std::string& content)
{
    kiln::CoreModule::MemoryStream area;
    const auto bytes = Bytes(content);
    LZMAHelper::Compress(bytes, static_cast<std::int64_t>(bytes.size()), area);
    return area.ToArray();
}

struct Record {
    std::string name;
    std::int32_t length;  // the L written in the header
};

// The header for `records`, with H computed from them unless `headerEnd` is given.
inline std::vector<std::uint8_t> Header(const std::vector<Record>& records, int headerEnd = -1)
{
    std::vector<std::uint8_t> body;
    for (const Record& record : records) {
        AppendLE(body, record.name.size(), 2);
        body.insert(body.end(), record.name.begin(), record.name.end());
        AppendLE(body, static_cast<std::uint32_t>(record.length), 4);
    }
    std::vector<std::uint8_t> out;
    AppendLE(out, headerEnd >= 0 ? headerEnd : static_cast<int>(body.size() + 2), 2);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A well-formed package of (name, data area) pairs.
inline std::vector<std::uint8_t> Package(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries)
{
    std::vector<Record> records;
    for (const auto& [name, area] : entries) {
        records.push_back({name, static_cast<std::int32_t>(area.size())});
    }
    std::vector<std::uint8_t> out = Header(records);
    for (const auto& entry : entries) {
        out.insert(out.end(), entry.second.begin(), entry.second.end());
    }
    return out;
}

// A well-formed package whose entries are `files` (name, content) compressed with Compress.
inline std::vector<std::uint8_t> CompressedPackage(
    const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries;
    for (const auto& [name, content] : files) {
        entries.emplace_back(name, CompressedArea(content));
    }
    return Package(entries);
}

}  // namespace packagefixture

/*
 * Builds one package in memory from named byte contents. Each content is compressed as it is
 * added, and serialising later writes a header end, one record per entry, then the compressed
 * areas. Additions only affect packages serialised after them, since each call works from the
 * current entry list.
 */
#include "config/ConfigFilePack.h"

#include <limits>
#include <stdexcept>

#include "config/LZMAHelper.h"
#include "core/ByteBuffer.h"
#include "core/MemoryStream.h"

using kiln::CoreModule::ByteBuffer;
using kiln::CoreModule::MemoryStream;

// Throws before anything is stored, so a rejected entry leaves the list unchanged. Names are not
// compared, so adding one twice yields two records.
void ConfigFilePack::AddFile(const std::string& name, std::span<const std::uint8_t> content)
{
    if (name.empty()) {
        throw std::invalid_argument("ConfigFilePack: an entry name cannot be empty");
    }
    // The record holds the name length in 16 bits.
    if (name.size() > std::numeric_limits<std::uint16_t>::max()) {
        throw std::invalid_argument("ConfigFilePack: entry name longer than 65535 bytes");
    }
    if (content.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::invalid_argument("ConfigFilePack: entry " + name + " is over 2 GiB");
    }
    MemoryStream area;
    LZMAHelper::Compress(content, static_cast<std::int64_t>(content.size()), area);
    entries.push_back({name, area.ToArray()});
}

std::int64_t ConfigFilePack::HeaderEnd() const
{
    std::int64_t headerEnd = kHeaderStart;
    for (const Entry& entry : entries) {
        headerEnd += RecordSize(entry.name);
    }
    return headerEnd;
}

// Gives the same sum as HeaderEnd from names alone, so a header can be sized without compressing
// anything. The limit is not checked here; ToBytes throws on it.
std::int64_t ConfigFilePack::HeaderEndOf(std::span<const std::string> names)
{
    std::int64_t headerEnd = kHeaderStart;
    for (const std::string& name : names) {
        headerEnd += RecordSize(name);
    }
    return headerEnd;
}

// Counts bytes, not characters: a 5-byte name takes 11.
std::int64_t ConfigFilePack::RecordSize(const std::string& name)
{
    // Name length (16-bit), the name, data length (32-bit).
    return 6 + static_cast<std::int64_t>(name.size());
}

std::vector<std::uint8_t> ConfigFilePack::ToBytes() const
{
    const std::int64_t headerEnd = HeaderEnd();
    // Must precede the narrowing to 16 bits below, which would otherwise drop high bits silently.
    if (headerEnd > kMaxHeaderEnd) {
        throw std::length_error("package header of " + std::to_string(headerEnd) +
                                " bytes is over the limit of " + std::to_string(kMaxHeaderEnd));
    }
    std::int64_t total = headerEnd;
    for (const Entry& entry : entries) {
        total += static_cast<std::int64_t>(entry.area.size());
    }
    // Summed in 64 bits, so the total is tested before it is cast to the buffer's 32-bit size.
    if (total > std::numeric_limits<std::int32_t>::max()) {
        throw std::length_error("package of " + std::to_string(total) + " bytes is over 2 GiB");
    }

    ByteBuffer package(static_cast<std::int32_t>(total));
    package.WriteInt16(static_cast<std::int16_t>(headerEnd));
    // A name length above 32767 keeps its bit pattern through the signed cast: 40000 is passed as
    // -25536, so a reader must take it as unsigned.
    for (const Entry& entry : entries) {
        package.WriteInt16(static_cast<std::int16_t>(static_cast<std::uint16_t>(entry.name.size())));
        package.Write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(entry.name.data()),
                                                    entry.name.size()));
        package.WriteInt32(static_cast<std::int32_t>(entry.area.size()));
    }
    // Same order as the records: no offsets are stored, so an area's place follows from the
    // lengths before it.
    for (const Entry& entry : entries) {
        package.Write(entry.area);
    }
    // The span owns nothing, so the bytes are copied out before the local buffer is destroyed.
    const std::span<const std::uint8_t> bytes = package.GetReadableBuff().Bytes();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

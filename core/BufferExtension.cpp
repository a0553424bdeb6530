#include "core/BufferExtension.h"

#include <stdexcept>

#include "core/CodingHelper.h"

namespace kiln::CoreModule {

namespace {

constexpr std::int32_t kLengthSize = 2;

}  // namespace

std::uint16_t BufferExtension::ReadUnsignedShort(IReadableBuffer& br)
{
    return static_cast<std::uint16_t>(br.ReadInt16());
}

std::optional<std::string> BufferExtension::ReadUTF8(IReadableBuffer& br)
{
    const std::int32_t len = ReadUnsignedShort(br);
    if (len == 0) {
        return std::nullopt;
    }
    const ByteSegment view = br.GetReadableBuff();
    if (view.count < len) {
        // Put the length back, so a failed read leaves the buffer as it found it.
        br.Skip(-kLengthSize);
        throw std::out_of_range("ReadUTF8: the text is longer than the remaining bytes");
    }
    std::string text = CodingHelper::DecodeUTF8(view.array, view.offset, len);
    br.Skip(len);
    return text;
}

}  // namespace kiln::CoreModule

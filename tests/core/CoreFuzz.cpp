// libFuzzer target for the parts of the core module that read outside input: the byte
// buffer with its UTF-8 texts, the UTF-8 decoder, and the word filter with its word lists.
// Any input must be handled without a crash, a sanitizer report or a broken invariant.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "core/BufferExtension.h"
#include "core/ByteBuffer.h"
#include "core/CodingHelper.h"
#include "core/Utf16.h"
#include "core/WordFilter.h"

using namespace kiln::CoreModule;

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// Reads the input the way the package header is read, with a few cursor moves mixed in.
void ReadAsBuffer(std::span<const std::uint8_t> bytes)
{
    ByteBuffer buffer(bytes, 0, static_cast<std::int32_t>(bytes.size()));
    std::int32_t step = 0;
    while (buffer.Available() > 0 && step < 4096) {
        const std::int32_t before = buffer.Position();
        try {
            switch (step++ % 4) {
                case 0: {
                    const auto text = BufferExtension::ReadUTF8(buffer);
                    Check(!text.has_value() || !text->empty());
                    break;
                }
                case 1:
                    buffer.ReadInt32();
                    break;
                case 2:
                    buffer.ReadInt16();
                    break;
                default:
                    buffer.Skip(static_cast<std::int8_t>(bytes[static_cast<size_t>(before)]));
                    break;
            }
        } catch (const std::out_of_range&) {
            Check(buffer.Position() == before);
            buffer.Skip(1);
        }
        Check(buffer.Position() >= 0 && buffer.Position() <= static_cast<std::int32_t>(bytes.size()));
    }
}

// The decoder always gives well-formed UTF-8: decoding its own output changes nothing.
void Decode(std::span<const std::uint8_t> bytes)
{
    const std::string text = CodingHelper::DecodeUTF8(bytes, 0, static_cast<std::int32_t>(bytes.size()));
    Check(Utf16::Sanitize(text) == text);
}

// The first part (up to a 0 byte) is a word list, the rest a text to mask.
void Filter(std::span<const std::uint8_t> bytes)
{
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const size_t split = all.find('\0');
    const std::string_view list = all.substr(0, split);
    const std::string_view content = split == std::string_view::npos ? all : all.substr(split + 1);

    WordFilter filter;
    filter.AddWords(list);
    const std::u16string units = Utf16::FromUtf8(content);
    const auto masked = filter.FilterToUnicode(std::u16string_view(units), u'*');
    Check(masked.size() == units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        Check(masked[i] == '*' || masked[i] == static_cast<std::int16_t>(units[i]));
    }
    Check(!filter.ToString().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    ReadAsBuffer(bytes);
    Decode(bytes);
    Filter(bytes);
    return 0;
}

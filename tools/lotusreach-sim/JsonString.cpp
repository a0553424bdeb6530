#include "tools/lotusreach-sim/JsonString.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/text/Utf8.h"

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// Whether any byte of `word` is zero.
constexpr uint64_t HasZeroByte(uint64_t word)
{
    return (word - kOnes) & ~word & kHighBits;
}

// The high bit of each of the eight bytes that needs a look (non-ASCII, a control character,
// '"' or '\\'); zero when none does. Bytes above a flagged one may be flagged too, but the
// lowest flag always marks a byte that needs a look.
constexpr uint64_t LookMask(uint64_t word)
{
    const uint64_t control = (word - 0x20 * kOnes) & ~word & kHighBits;
    return (word & kHighBits) | control | HasZeroByte(word ^ ('"' * kOnes)) |
           HasZeroByte(word ^ ('\\' * kOnes));
}

// How many of the eight bytes read as `word` come before the first one `look` flags (non-zero).
int PlainBytesBefore(uint64_t look)
{
    if constexpr (std::endian::native == std::endian::little) {
        return std::countr_zero(look) / 8;
    } else {
        return std::countl_zero(look) / 8;
    }
}

// The escape of a quote, a backslash or a control character.
void AppendEscape(std::string& out, unsigned char c)
{
    static constexpr char kHex[] = "0123456789abcdef";
    switch (c) {
        case '"':
            out.append("\\\"");
            return;
        case '\\':
            out.append("\\\\");
            return;
        case '\b':
            out.append("\\b");
            return;
        case '\f':
            out.append("\\f");
            return;
        case '\n':
            out.append("\\n");
            return;
        case '\r':
            out.append("\\r");
            return;
        case '\t':
            out.append("\\t");
            return;
        default: {
            const char unicode[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xFu]};
            out.append(unicode, sizeof unicode);
        }
    }
}

}  // namespace

void JsonString::Append(std::string& out, std::string_view text)
{
    // One pass: plain runs are copied whole, escapes written between them; the first
    // ill-formed sequence hands the whole text to the library instead.
    const std::size_t mark = out.size();
    out.push_back('"');
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = begin + text.size();
    const unsigned char* copied = begin;
    const unsigned char* p = begin;
    while (p < end) {
        if (end - p >= 8) {
            uint64_t word = 0;
            std::memcpy(&word, p, sizeof word);
            const uint64_t look = LookMask(word);
            if (look == 0) {
                p += 8;
                continue;
            }
            p += PlainBytesBefore(look);
        }
        const unsigned char c = *p;
        if (c >= 0x80u) {
            p = engine::Utf8::SkipMultiByte(p, end);
            if (p < end && *p >= 0x80u) {
                out.resize(mark);
                out.append(
                    nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
                return;
            }
            continue;
        }
        if (c >= 0x20u && c != '"' && c != '\\') {
            ++p;
            continue;
        }
        out.append(reinterpret_cast<const char*>(copied), static_cast<std::size_t>(p - copied));
        AppendEscape(out, c);
        copied = ++p;
    }
    out.append(reinterpret_cast<const char*>(copied), static_cast<std::size_t>(end - copied));
    out.push_back('"');
}

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kiln::CoreModule {

// The module's shared UTF-8 decoding. Bytes become a well-formed UTF-8 text: invalid byte
// sequences turn into the replacement character U+FFFD instead of failing, and a leading
// byte-order mark is kept. It holds no state between calls.
class CodingHelper {
public:
    // The text of `count` bytes of `bytes` from `index`. Fails with std::out_of_range when
    // `index` or `count` is negative or the range passes the end of `bytes`.
    static std::string DecodeUTF8(std::span<const std::uint8_t> bytes, std::int32_t index,
                                  std::int32_t count);
    // The text of the bytes of a read that may have found nothing (absent stays absent).
    static std::optional<std::string> DecodeUTF8(const std::optional<std::string>& bytes);
};

}  // namespace kiln::CoreModule

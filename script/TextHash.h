#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// A hash of texts that lets maps keyed by std::string be searched with a std::string_view
// (with std::equal_to<> as the key comparison), so lookups make no temporary string.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

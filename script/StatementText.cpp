#include "script/StatementText.h"

#include <array>
#include <cstdint>

std::optional<StatementText::Parts> StatementText::Cut(std::string_view text, std::string_view operatorChars)
{
    // A plain scan over a byte set: the library's find_first_of would search the operator
    // characters once per character of the text.
    std::array<uint64_t, 4> isOperator{};
    for (char op : operatorChars) {
        const auto byte = static_cast<uint8_t>(op);
        isOperator[byte >> 6] |= uint64_t{1} << (byte & 63);
    }
    size_t first = std::string_view::npos;
    size_t last = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (((isOperator[byte >> 6] >> (byte & 63)) & 1) != 0) {
            if (first == std::string_view::npos) {
                first = i;
            }
            last = i;
        }
    }
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    return Parts{text.substr(0, first), text.substr(first, last - first + 1), text.substr(last + 1)};
}

#include "script/StatementText.h"

std::optional<StatementText::Parts> StatementText::Cut(std::string_view text, std::string_view operatorChars)
{
    const size_t first = text.find_first_of(operatorChars);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const size_t last = text.find_last_of(operatorChars);
    return Parts{text.substr(0, first), text.substr(first, last - first + 1), text.substr(last + 1)};
}

/*
 * Keeps each text twice, in a vector for number to text and in a hash map for text to number.
 */
#include "script/TextIdTable.h"

int32_t TextIdTable::Intern(std::string_view text)
{
    const auto found = ids.find(text);
    if (found != ids.end()) {
        return found->second;
    }
    // The size before the append is the new text's index, which Text relies on.
    const auto id = static_cast<int32_t>(texts.size());
    texts.emplace_back(text);
    ids.emplace(texts.back(), id);
    return id;
}

std::optional<int32_t> TextIdTable::Find(std::string_view text) const
{
    const auto found = ids.find(text);
    if (found == ids.end()) {
        return std::nullopt;
    }
    return found->second;
}

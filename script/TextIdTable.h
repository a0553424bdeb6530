#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/TextHash.h"

// Numbers texts densely (0, 1, 2, ...) in the order they are first entered, so what is compiled
// from the data (variable names, list elements) is compared and indexed as numbers. A text keeps
// its number for the rest of the run; numbers are never reused.
class TextIdTable {
public:
    // The number of `text`, entering it when it has none yet.
    int32_t Intern(std::string_view text);
    // The number of `text`, or absent when it was never entered.
    std::optional<int32_t> Find(std::string_view text) const;
    // The count of texts entered; every number is below it.
    int32_t Size() const { return static_cast<int32_t>(texts.size()); }
    // Forgets every text and number (for programs that feed endless distinct texts).
    void Clear()
    {
        texts.clear();
        ids.clear();
    }
    // The text of number `id`.
    const std::string& Text(int32_t id) const { return texts[static_cast<size_t>(id)]; }

private:
    std::vector<std::string> texts;
    std::unordered_map<std::string, int32_t, TextHash, std::equal_to<>> ids;
};

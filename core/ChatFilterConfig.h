#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/WordFilter.h"

namespace kiln::CoreModule {

// The game's one filter for chat texts. Each configuration load adds the words of the word
// list "textFilter.txt"; words are never removed. Masking uses "*".
class ChatFilterConfig {
public:
    static constexpr std::string_view kFileName = "textFilter.txt";
    static constexpr char16_t kReplaceChar = u'*';

    // The chat filter, built on first use and never replaced.
    static WordFilter& ChatWordFilter();
    // Adds the words of a list text (one word a line); absent or blank content changes
    // nothing, and earlier words remain.
    static void LoadFromFile(std::optional<std::string_view> content);
    // The code units of `content` with every listed word masked by "*".
    static std::vector<std::int16_t> FilterToUnicode(std::string_view content);
};

}  // namespace kiln::CoreModule

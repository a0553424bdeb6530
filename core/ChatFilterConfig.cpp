/*
 * Forwards loading and masking to a single function-local WordFilter, so words added by one
 * LoadFromFile call apply to all later FilterToUnicode calls.
 */
#include "core/ChatFilterConfig.h"

namespace kiln::CoreModule {

WordFilter& ChatFilterConfig::ChatWordFilter()
{
    static WordFilter chatWordFilter;
    return chatWordFilter;
}

void ChatFilterConfig::LoadFromFile(std::optional<std::string_view> content)
{
    if (!content.has_value()) {
        return;
    }
    ChatWordFilter().AddWords(*content);
}

std::vector<std::int16_t> ChatFilterConfig::FilterToUnicode(std::string_view content)
{
    return ChatWordFilter().FilterToUnicode(content, kReplaceChar);
}

}  // namespace kiln::CoreModule

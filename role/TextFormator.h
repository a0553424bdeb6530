#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <unicode/regex.h>

#include "role/ITextFormatorProvider.h"

// Expands the placeholders of a text template: a left brace, one or more word characters of any
// script, a right brace ("{att_102}", "{VAR_宗门}"). Each key between the braces is handed to a
// provider; a key it does not resolve stays as written, braces included. The expression is
// compiled once for the process; each formatter remembers where the placeholders of every
// template it has seen stand (templates are the event texts of the data, a bounded set) and
// reuses one text builder, so an expansion runs no regular expression and allocates little. The year loop
// expands event texts with the prefix "<sprite=165/>", the game-over screen its summary with none.
class TextFormator {
public:
    TextFormator();

    // `prefix` followed by `formatStr` with its placeholders expanded through `provider`; with
    // no provider or no placeholder, `prefix` followed by `formatStr` unchanged.
    std::string Format(std::string_view formatStr, ITextFormatorProvider* provider,
                       std::string_view prefix = {});

    // The placeholder expression "\{\w+\}", compiled once.
    static const icu::RegexPattern& Pattern();

private:
    // Byte ranges [begin, end) of the placeholders of one template, left to right.
    using Matches = std::vector<std::pair<uint32_t, uint32_t>>;

    // The placeholders of `text`, found once per distinct template.
    const Matches& FindMatches(std::string_view text);
    // Runs the expression over `text`.
    void MatchAll(std::string_view text, Matches& matches);

    // Templates remembered at most; beyond it the memory starts afresh.
    static constexpr size_t kMaxTemplates = 4096;

    // Hashes a template by its length and its first bytes only: templates are long, and two
    // that share their start are still told apart by the full comparison of the map.
    struct TemplateHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const
        {
            constexpr size_t kHashedBytes = 48;
            return std::hash<std::string_view>()(text.substr(0, kHashedBytes)) ^
                   (text.size() * 0x9E3779B97F4A7C15ULL);
        }
    };

    std::unique_ptr<icu::RegexMatcher> regex;
    // The reusable text builder, made at the first expansion.
    std::unique_ptr<std::string> formatStrCache;
    // Placeholder ranges by template text.
    std::unordered_map<std::string, Matches, TemplateHash, std::equal_to<>> matchesByTemplate;
};

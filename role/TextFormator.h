#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unicode/regex.h>

#include "role/ITextFormatorProvider.h"

// Expands the placeholders of a text template: a left brace, one or more word characters of any
// script, a right brace ("{att_102}", "{VAR_宗门}"). Each key between the braces is handed to a
// provider; a key it does not resolve stays as written, braces included. The expression is
// compiled once for the process and every formatter reuses one text builder, so an expansion
// allocates little. The main screen expands event texts with the prefix "<sprite=165/>", the
// game-over screen its summary with none.
class TextFormator {
public:
    TextFormator();

    // `prefix` followed by `formatStr` with its placeholders expanded through `provider`; with
    // no provider or no placeholder, `prefix` followed by `formatStr` unchanged.
    std::string Format(std::string_view formatStr, ITextFormatorProvider* provider, std::string_view prefix = {});

    // The placeholder expression "\{\w+\}", compiled once.
    static const icu::RegexPattern& Pattern();

private:
    // Fills `matches` with the byte ranges of the placeholders of `text`, left to right.
    void FindMatches(std::string_view text);

    std::unique_ptr<icu::RegexMatcher> regex;
    // The reusable text builder, made at the first expansion.
    std::unique_ptr<std::string> formatStrCache;
    // Scratch: placeholder ranges [begin, end) of the text being expanded.
    std::vector<std::pair<size_t, size_t>> matches;
};

/*
 * Expands placeholders in two stages: finding their byte ranges, then stitching literal text and
 * provider values together. The ranges are cached by template text, so the regular expression runs
 * just when a template is not in the cache. The matcher, the cache and the text builder are
 * members that change during a call, so one formatter serves one expansion at a time.
 */
#include "role/TextFormator.h"

#include <stdexcept>

#include <unicode/utext.h>

namespace {

// A guess for reserving space only; a longer value makes the builder grow.
constexpr size_t kCharsPerPlaceholder = 16;

}  // namespace

const icu::RegexPattern& TextFormator::Pattern()
{
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError;
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(icu::UnicodeString(u"\\{\\w+\\}"), 0, parseError, status));
        if (U_FAILURE(status)) {
            throw std::runtime_error(std::string("placeholder expression: ") + u_errorName(status));
        }
        return compiled;
    }();
    return *pattern;
}

TextFormator::TextFormator()
{
    UErrorCode status = U_ZERO_ERROR;
    regex.reset(Pattern().matcher(status));
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("placeholder matcher: ") + u_errorName(status));
    }
}

std::string TextFormator::Format(std::string_view formatStr, ITextFormatorProvider* provider,
                                 std::string_view prefix)
{
    const Matches& matches = FindMatches(formatStr);
    if (provider == nullptr || matches.empty()) {
        std::string plain;
        plain.reserve(prefix.size() + formatStr.size());
        plain.append(prefix).append(formatStr);
        return plain;
    }
    const size_t capacity = formatStr.size() + kCharsPerPlaceholder * matches.size();
    if (!formatStrCache) {
        formatStrCache = std::make_unique<std::string>();
    }
    std::string& sb = *formatStrCache;
    // Clearing keeps the buffer from earlier expansions. A provider must not call Format on this
    // same formatter, since that would wipe the text built so far.
    sb.clear();
    sb.reserve(capacity);
    sb.append(prefix);
    size_t last = 0;
    for (const auto& [begin, end] : matches) {
        sb.append(formatStr.substr(last, begin - last));
        // The key drops both braces: in "a{att_102}b" the range is 1 to 10, so the key starts at 2
        // and has 7 bytes.
        const std::string_view key = formatStr.substr(begin + 1, end - begin - 2);
        if (!provider->AppendValue(key, sb)) {
            sb.append(formatStr.substr(begin, end - begin));
        }
        last = end;
    }
    sb.append(formatStr.substr(last));
    return sb;
}

const TextFormator::Matches& TextFormator::FindMatches(std::string_view text)
{
    static const Matches none;
    // A text without a left brace has no placeholder; most event texts are such.
    if (text.find('{') == std::string_view::npos) {
        return none;
    }
    const auto found = matchesByTemplate.find(text);
    if (found != matchesByTemplate.end()) {
        return found->second;
    }
    if (matchesByTemplate.size() >= kMaxTemplates) {
        matchesByTemplate.clear();
    }
    // The entry is made before matching, so a text with a brace but no placeholder is remembered
    // too, with an empty list. The returned reference survives later insertions but not the clear
    // above.
    Matches& matches = matchesByTemplate[std::string(text)];
    MatchAll(text, matches);
    return matches;
}

void TextFormator::MatchAll(std::string_view text, Matches& matches)
{
    UErrorCode status = U_ZERO_ERROR;
    UText input = UTEXT_INITIALIZER;
    utext_openUTF8(&input, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status)) {
        return;
    }
    // The input is read as UTF-8 in place, so match positions are byte offsets and fit substr
    // directly, even after multi-byte characters.
    regex->reset(&input);
    while (regex->find(status) && U_SUCCESS(status)) {
        const int64_t begin = regex->start64(status);
        const int64_t end = regex->end64(status);
        if (U_FAILURE(status)) {
            break;
        }
        matches.emplace_back(static_cast<uint32_t>(begin), static_cast<uint32_t>(end));
    }
    utext_close(&input);
}

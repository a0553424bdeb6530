#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/regex.h>

// The option links of event texts, read in one place: an event text opens option N with the
// link markup "<link=evt:N>" (N the group id of the choice, in decimal digits), and a click on
// a link whose id holds "evt:N" chooses option N. A number that does not fit a 32-bit integer
// names no option.
class OptionLinks {
public:
    // The option links in an event text, "<link=evt:(?<evtId>(\d+))>", compiled once.
    static const icu::RegexPattern& LinkInText();
    // An option link's id, "evt:(?<evtId>(\d+))", compiled once.
    static const icu::RegexPattern& LinkId();

    // The group ids of the option links in `text`, in text order.
    static std::vector<int32_t> InText(std::string_view text);
    // The group id the link id `linkId` names (its first match), or absent.
    static std::optional<int32_t> OfLinkId(std::string_view linkId);
    // `text` with its choice made: the option link to `chosen` drawn in bold and the accent
    // colour, every other option link dimmed. The links stay what they were (their ids and
    // places), so a click on one is taken or refused as before.
    static std::string WithChoiceMarked(std::string_view text, int32_t chosen);

private:
    // The group ids of the matches of `pattern` in `text`, in order, up to `limit` matches; a
    // match whose number does not fit is skipped (and counts).
    static std::vector<int32_t> Matches(const icu::RegexPattern& pattern, std::string_view text,
                                        size_t limit);
    static std::unique_ptr<icu::RegexPattern> Compile(const char* expression);
};

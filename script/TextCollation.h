#pragma once

#include <optional>
#include <string_view>

// The text ordering of the current culture: an ICU collator for the default locale (the root
// collation in the "C"/"POSIX" environment), made once
// and shared. An absent text sorts before every present text; two absent texts, like two equal
// texts, compare equal.
class TextCollation {
public:
    // Negative when `a` sorts before `b`, 0 when they sort together, positive otherwise.
    static int Compare(std::optional<std::string_view> a, std::optional<std::string_view> b);
};

#pragma once

#include <optional>
#include <string_view>

// Cuts a statement or comparison text into name, operator and value at a set of operator
// characters: the name is everything before the first operator character, the operator runs
// from the first to the last of them, the value is everything after the last. Nothing is
// trimmed, so neither a name nor a value can contain an operator character.
class StatementText {
public:
    struct Parts {
        std::string_view name;
        std::string_view op;
        std::string_view value;
    };

    // The three parts of `text` (views into it), or absent when it holds no operator character.
    static std::optional<Parts> Cut(std::string_view text, std::string_view operatorChars);
};

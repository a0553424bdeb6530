/*
 * Recognises placeholder keys by their prefix, cuts them at separators, and turns the three
 * outcomes of the virtual resolver into an optional text.
 */
#include "script/IVarValueEscaper.h"

bool IVarValueEscaper::HasKeyPrefix(std::string_view v)
{
    // Most values are plain texts: only keys start with one of these letters.
    if (v.empty() || (v.front() != 'a' && v.front() != 'V' && v.front() != 'r' && v.front() != 'c')) {
        return false;
    }
    // The first-letter test above must admit the initial of each prefix listed here, or a key with
    // that prefix is refused before this line.
    return v.starts_with("att") || v.starts_with("VAR") || v.starts_with("randomRoleName") ||
           v.starts_with("randomConstantValue") || v.starts_with("constantName");
}

namespace {

// The first of '_', '#', '-' at or after `from`, or npos.
size_t FindSeparator(std::string_view key, size_t from)
{
    for (size_t i = from; i < key.size(); ++i) {
        if (key[i] == '_' || key[i] == '#' || key[i] == '-') {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

IVarValueEscaper::KeyPieces IVarValueEscaper::SplitKey(std::string_view key)
{
    constexpr size_t npos = std::string_view::npos;
    KeyPieces pieces;
    const size_t first = FindSeparator(key, 0);
    if (first == npos) {
        return pieces;
    }
    const size_t second = FindSeparator(key, first + 1);
    pieces.count = 2;
    // For "VAR_a#b" first is 3 and second is 5, so piece1 is the one character at 4 and piece2
    // becomes "b".
    pieces.piece1 = key.substr(first + 1, second == npos ? npos : second - first - 1);
    if (second == npos) {
        return pieces;
    }
    const size_t third = FindSeparator(key, second + 1);
    pieces.count = 3;
    // Whatever follows a third separator is dropped: "x_a_b_c" gives "a", "b" and a count of 3.
    pieces.piece2 = key.substr(second + 1, third == npos ? npos : third - second - 1);
    return pieces;
}

std::optional<std::string_view> IVarValueEscaper::VarKeyName(std::string_view key)
{
    if (!key.starts_with("VAR")) {
        return std::nullopt;
    }
    const KeyPieces pieces = SplitKey(key);
    // The name ends at the next separator, so "VAR_a-b" reads "a", while "VAR_" reads an empty
    // name rather than none.
    return pieces.count >= 2 ? std::optional<std::string_view>(pieces.piece1) : std::nullopt;
}

std::optional<std::string> IVarValueEscaper::EscapeValue(std::string_view v)
{
    std::string value;
    switch (AppendEscapedValue(v, value)) {
        case EscapeResult::unresolved:
            return std::string(v);
        case EscapeResult::absent:
            return std::nullopt;
        case EscapeResult::resolved:
            break;
    }
    return value;
}

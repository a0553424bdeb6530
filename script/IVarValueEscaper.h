#pragma once

#include <optional>
#include <string>
#include <string_view>

// Resolves the placeholder keys that may stand in a variable's value texts (an attribute,
// another variable, a random constant, a list of them). The variables know only this: the role
// model implements it and hands itself to its variable context, which hands it to every
// variable it makes. Which texts can be keys at all is fixed by their prefix (HasKeyPrefix), so
// a text without one is known to stand for itself without asking.
class IVarValueEscaper {
public:
    // How a placeholder key resolved.
    enum class EscapeResult { unresolved, absent, resolved };

    virtual ~IVarValueEscaper() = default;

    // Whether `v` starts like a placeholder key; any other text always stands for itself.
    static bool HasKeyPrefix(std::string_view v);

    // Resolves key `v`, appending a present value to `out`.
    virtual EscapeResult AppendEscapedValue(std::string_view v, std::string& out) = 0;
    // The value of key `v` (absent when the value is absent), or `v` itself when it is no key.
    std::optional<std::string> EscapeValue(std::string_view v);
};

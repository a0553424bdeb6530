#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class GameVar;

// Resolves the placeholder keys that may stand in a variable's value texts (an attribute,
// another variable, a random constant, a list of them). The variables know only this: the role
// model implements it and hands itself to its variable context, which hands it to every
// variable it makes. Which texts can be keys at all is fixed by their prefix (HasKeyPrefix), so
// a text without one is known to stand for itself without asking.
class IVarValueEscaper {
public:
    // How a placeholder key resolved.
    enum class EscapeResult { unresolved, absent, resolved };

    // A key cut at '_', '#' and '-' (empty pieces kept): the count of pieces (at most 3 are told
    // apart) and pieces 1 and 2.
    struct KeyPieces {
        int count = 1;
        std::string_view piece1;
        std::string_view piece2;
    };

    virtual ~IVarValueEscaper() = default;

    // Whether `v` starts like a placeholder key; any other text always stands for itself.
    static bool HasKeyPrefix(std::string_view v);
    // The pieces of key `key`.
    static KeyPieces SplitKey(std::string_view key);
    // The name of the variable key `key` reads ("VAR_name"), or absent when it is no such key.
    static std::optional<std::string_view> VarKeyName(std::string_view key);

    // Resolves key `v`, appending a present value to `out`.
    virtual EscapeResult AppendEscapedValue(std::string_view v, std::string& out) = 0;
    // Resolves variable key `key`, whose name has number `nameId`, the same way; by default as
    // any other key.
    virtual EscapeResult AppendVarValue(std::string_view key, int32_t nameId, std::string& out)
    {
        static_cast<void>(nameId);
        return AppendEscapedValue(key, out);
    }
    // The variable whose content a variable key, whose name has number `nameId`, stands for, or
    // null when there is none or this escaper does not keep variables (the key is then resolved
    // as text).
    virtual const GameVar* VarOfKey(int32_t nameId)
    {
        static_cast<void>(nameId);
        return nullptr;
    }
    // The value of key `v` (absent when the value is absent), or `v` itself when it is no key.
    std::optional<std::string> EscapeValue(std::string_view v);
};

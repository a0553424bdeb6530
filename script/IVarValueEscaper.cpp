#include "script/IVarValueEscaper.h"

bool IVarValueEscaper::HasKeyPrefix(std::string_view v)
{
    // Most values are plain texts: only keys start with one of these letters.
    if (v.empty() || (v.front() != 'a' && v.front() != 'V' && v.front() != 'r' && v.front() != 'c')) {
        return false;
    }
    return v.starts_with("att") || v.starts_with("VAR") || v.starts_with("randomRoleName") ||
           v.starts_with("randomConstantValue") || v.starts_with("constantName");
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

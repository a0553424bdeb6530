/*
 * Turns compiler type names into readable ones: Demangle decodes the ABI form, and StripScopes
 * drops the enclosing scopes.
 */
#include "core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace kiln::CoreModule {

std::string TypeName::Demangle(const char* mangled)
{
    int status = 0;
    // Given no output buffer, __cxa_demangle allocates one with malloc, so it must be released
    // with free.
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    if (status != 0 || !readable) {
        return mangled;
    }
    return readable.get();
}

std::string TypeName::StripScopes(const std::string& name)
{
    // The last "::" outside any template argument list starts the short name.
    size_t start = 0;
    // Counts open brackets so inner scopes are ignored: "a::B<c::D>" gives "B<c::D>", and
    // "(anonymous namespace)::X" gives "X".
    int nesting = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(') {
            ++nesting;
        } else if ((c == '>' || c == ')') && nesting > 0) {
            --nesting;
        } else if (nesting == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return name.substr(start);
}

}  // namespace kiln::CoreModule

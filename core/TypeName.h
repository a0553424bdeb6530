#pragma once

#include <string>
#include <typeinfo>

namespace kiln::CoreModule {

// Readable names of C++ types for log texts: the full name with its namespaces
// ("kiln::CoreModule::ByteBuffer") and the short name without them ("ByteBuffer").
class TypeName {
public:
    // The full (demangled) name of T.
    template <typename T>
    static std::string Full()
    {
        return Demangle(typeid(T).name());
    }

    // The name of T without its enclosing namespaces or classes.
    template <typename T>
    static std::string Short()
    {
        return StripScopes(Full<T>());
    }

    // The readable form of a mangled type name; the input itself when it cannot be demangled.
    static std::string Demangle(const char* mangled);
    // `name` without the scope qualifiers in front of its last component (template
    // arguments keep theirs).
    static std::string StripScopes(const std::string& name);
};

}  // namespace kiln::CoreModule

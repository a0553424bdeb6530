#pragma once

#include <string>
#include <string_view>

// Gives the value of a placeholder key while a text template is expanded.
class ITextFormatorProvider {
public:
    virtual ~ITextFormatorProvider() = default;

    // Appends the value of `key` to `sb` and returns true, or appends nothing and returns false
    // when the key is not resolved.
    virtual bool AppendValue(std::string_view key, std::string& sb) = 0;
};

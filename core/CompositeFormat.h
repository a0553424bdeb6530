#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace kiln::CoreModule {

// Composite formatting in the style the game's texts are written in: "{0}" stands for the
// first argument, "{1}" for the second, and so on; "{{" and "}}" are literal braces. An item
// may carry an alignment ("{0,5}" pads on the left, "{0,-5}" on the right, counted in code
// points) and a format part after a colon, which is accepted and ignored. Integers appear as
// their decimal digits, booleans as "True"/"False", texts as themselves, an absent text as
// nothing. A malformed format text or an index without an argument throws
// std::invalid_argument. This is the one place in the code base that fills such texts.
class CompositeFormat {
public:
    // Fills `format` with the arguments turned into text.
    template <typename... Args>
    static std::string Format(std::string_view format, const Args&... args)
    {
        const std::array<std::string, sizeof...(Args)> texts{ToText(args)...};
        return FormatTexts(format, std::span<const std::string>(texts.data(), texts.size()));
    }

    // Fills `format` with arguments that are already texts.
    static std::string FormatTexts(std::string_view format, std::span<const std::string> args);

    // One argument as composite formatting shows it.
    template <typename T>
    static std::string ToText(const T& value)
    {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_same_v<T, char>) {
            return std::string(1, value);
        } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            return IntegerText(static_cast<long long>(value));
        } else if constexpr (std::is_floating_point_v<T>) {
            return FloatText(static_cast<double>(value));
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else if constexpr (requires {
                                 value.has_value();
                                 *value;
                             }) {
            return value.has_value() ? ToText(*value) : std::string();
        } else {
            static_assert(sizeof(T) == 0, "CompositeFormat cannot show this type");
        }
    }

private:
    static std::string IntegerText(long long value);
    static std::string FloatText(double value);
};

}  // namespace kiln::CoreModule

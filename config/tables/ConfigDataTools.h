#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Random;
}

namespace config::export_::excel {

// Random role names drawn from the surname and given-name tables. The draws share one
// generator, made on first use (so a replay seed set before then makes them repeatable).
class ConfigDataTools {
public:
    // A surname drawn uniformly from SurName; the empty text when the table is empty.
    static std::string RandomSurname();
    // A given name: sex 1 draws from MaleName, sex 2 from FemaleName, any other value picks
    // one of the two at even odds first. The empty text when the chosen table is empty.
    static std::string RandomShortName(int32_t sex);
    // RandomSurname() followed directly by RandomShortName(sex).
    static std::string RandomFullName(int32_t sex);
    // The sex a given name reads as: 1 when only MaleName holds it, 2 when only FemaleName
    // does, else 0 (a name of neither list, or of both).
    static int32_t SexOfName(std::string_view given);

private:
    static engine::Random& Generator();
};

}  // namespace config::export_::excel

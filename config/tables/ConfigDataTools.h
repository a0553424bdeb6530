#pragma once

#include <cstdint>
#include <functional>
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
    // The sex a random name is drawn for: `sex` when it is 1 (male) or 2 (female), else one of
    // the two drawn at even odds. A front end that draws a name for a role of random sex
    // creates the role with this sex, so that the name fits it.
    static int32_t RandomSex(int32_t sex);
    // A given name: sex 1 draws from MaleName, sex 2 from FemaleName, any other value draws
    // RandomSex first. The empty text when the chosen table is empty.
    static std::string RandomShortName(int32_t sex);
    // The same drawn only among the names `taken` refuses, or among all when it refuses every one.
    static std::string RandomFreeShortName(int32_t sex, const std::function<bool(std::string_view)>& taken);
    // RandomSurname() followed directly by RandomShortName(sex).
    static std::string RandomFullName(int32_t sex);

private:
    static engine::Random& Generator();
};

}  // namespace config::export_::excel

#include "config/tables/ConfigDataTools.h"

#include "config/tables/FemaleName.h"
#include "config/tables/MaleName.h"
#include "config/tables/SurName.h"
#include "engine/services/Random.h"

#include <vector>

namespace config::export_::excel {

namespace {

// The text `member` of a uniformly drawn row of `Table`, or the empty text.
template <typename Table>
std::string DrawText(engine::Random& random, std::optional<std::string> Table::*member)
{
    const auto& rows = Table::configs;
    if (rows.empty()) {
        return std::string();
    }
    const auto& row = rows[static_cast<size_t>(random.Next(static_cast<int>(rows.size())))];
    return ((*row).*member).value_or(std::string());
}

// The text `member` of a uniformly drawn row of `Table` among those `taken` refuses; of any
// row when it refuses all (or the empty text when the table is empty).
template <typename Table>
std::string DrawFreeText(engine::Random& random, std::optional<std::string> Table::*member,
                         const std::function<bool(std::string_view)>& taken)
{
    std::vector<std::string_view> free;
    for (const auto& row : Table::configs) {
        const std::optional<std::string>& text = (*row).*member;
        if (text && !taken(*text)) {
            free.push_back(*text);
        }
    }
    if (free.empty()) {
        return DrawText(random, member);
    }
    return std::string(free[static_cast<size_t>(random.Next(static_cast<int>(free.size())))]);
}

// The generator of the random names, made with the program rather than at first use, so
// that the living generators a replay reseeds are the same whatever was drawn before.
engine::Random generator{std::string("names")};

}  // namespace

std::string ConfigDataTools::RandomSurname()
{
    return DrawText(Generator(), &SurName::surName);
}

int32_t ConfigDataTools::RandomSex(int32_t sex)
{
    if (sex == 1 || sex == 2) {
        return sex;
    }
    return Generator().Next(100) < 50 ? 2 : 1;
}

std::string ConfigDataTools::RandomShortName(int32_t sex)
{
    return RandomSex(sex) == 2 ? DrawText(Generator(), &FemaleName::name)
                               : DrawText(Generator(), &MaleName::name);
}

std::string ConfigDataTools::RandomFreeShortName(int32_t sex,
                                                 const std::function<bool(std::string_view)>& taken)
{
    return RandomSex(sex) == 2 ? DrawFreeText(Generator(), &FemaleName::name, taken)
                               : DrawFreeText(Generator(), &MaleName::name, taken);
}

std::string ConfigDataTools::RandomFullName(int32_t sex)
{
    std::string surname = RandomSurname();
    return surname + RandomShortName(sex);
}

engine::Random& ConfigDataTools::Generator()
{
    return generator;
}

}  // namespace config::export_::excel

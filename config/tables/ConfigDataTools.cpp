#include "config/tables/ConfigDataTools.h"

#include "config/tables/FemaleName.h"
#include "config/tables/MaleName.h"
#include "config/tables/SurName.h"
#include "engine/services/Random.h"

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

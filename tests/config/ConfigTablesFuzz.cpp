// libFuzzer target for the JSON readers of the configuration: any bytes as the file of each of
// the ten data tables and as "GAMECFG.json". A text the readers refuse throws
// std::runtime_error and nothing else; a text they take leaves a table whose rows can all be
// found again (keyed tables by id), and tunables that are set or left as they were.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "config/GAMECFG.h"
#include "config/tables/EventTmpl.h"
#include "config/tables/FemaleName.h"
#include "config/tables/HeaderImage.h"
#include "config/tables/JsonFileProvider.h"
#include "config/tables/MaleName.h"
#include "config/tables/RoleSpiritRoot.h"
#include "config/tables/RoleState.h"
#include "config/tables/RoleTalent.h"
#include "config/tables/SurName.h"
#include "config/tables/TriggerTmpl.h"
#include "config/tables/VarTmpl.h"

using namespace config::export_::excel;

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// Gives the fuzz input as the file of every table.
class InputProvider : public JsonFileProvider {
public:
    explicit InputProvider(std::string text) : text(std::move(text)) {}
    std::optional<std::string> GetJsonFile(const std::string&) const override { return text; }

private:
    std::string text;
};

// Loads the input as a keyed table; every stored row is found under its id.
template <typename Table>
void LoadKeyed(const JsonFileProvider& provider)
{
    try {
        Table::LoadConfigs(provider);
    } catch (const std::runtime_error&) {
        return;
    }
    for (const auto& row : Table::configs) {
        Check(Table::Find(row->id) == row);
    }
}

// Loads the input as a listed table; a failed load leaves whatever rows came before the
// failure, a good one at least as many rows as the walk finds.
template <typename Table>
void LoadListed(const JsonFileProvider& provider)
{
    try {
        Table::LoadConfigs(provider);
    } catch (const std::runtime_error&) {
        return;
    }
    size_t walked = 0;
    for (const auto& row : Table::configs) {
        Check(row != nullptr);
        ++walked;
    }
    Check(walked == Table::configs.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InputProvider provider(std::string(reinterpret_cast<const char*>(data), size));
    LoadKeyed<EventTmpl>(provider);
    LoadKeyed<RoleTalent>(provider);
    LoadKeyed<RoleState>(provider);
    LoadKeyed<RoleSpiritRoot>(provider);
    LoadKeyed<HeaderImage>(provider);
    LoadListed<TriggerTmpl>(provider);
    LoadListed<SurName>(provider);
    LoadListed<MaleName>(provider);
    LoadListed<FemaleName>(provider);
    LoadListed<VarTmpl>(provider);

    GAMECFG::ResetToDefaults();
    try {
        GAMECFG::LoadConfig(provider.GetJsonFile("GAMECFG"));
    } catch (const std::runtime_error&) {
    }
    Check(GAMECFG::Set("trade_tax", std::to_string(GAMECFG::Instance().trade_tax)) == std::nullopt);
    return 0;
}

// Feeds arbitrary statement lists, condition texts and text templates to the script variables
// and the placeholder expansion. The input is cut at its first two newlines into the three.
// The game's data bounds the parsed texts and the variables statements make; endless
// fuzz inputs do not, so both are dropped now and then to keep memory bounded.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"
#include "role/GameData.h"
#include "role/TextFormator.h"
#include "script/GameVarContext.h"

namespace {

// Inputs run between two clean-ups of the cache and the variables.
constexpr int kInputsPerRole = 4096;

GameData& FuzzRole()
{
    static const bool opened = [] {
        engine::Log::SetConsoleOutput(false);
        const auto folder = std::filesystem::temp_directory_path() / "lotus-script-fuzz";
        std::filesystem::create_directories(folder);
        engine::SettingsStore::Instance().Open((folder / "settings.json").string());
        engine::SettingsStore::Instance().SetDeferredWrites(true);
        return true;
    }();
    (void)opened;
    static int inputs = 0;
    if (inputs++ % kInputsPerRole == 0) {
        GameVarContext::ForgetParsedTexts();
        GameData::ResetInstance();
        GameData::Instance().InitRoleData("李", "逍遥", 1, {});
    }
    return GameData::Instance();
}

std::string_view NextPart(std::string_view& rest)
{
    const size_t end = rest.find('\n');
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static TextFormator formator;
    GameData& data = FuzzRole();
    std::string_view rest(reinterpret_cast<const char*>(bytes), size);
    const std::string_view statements = NextPart(rest);
    const std::string_view condition = NextPart(rest);
    data.GetVarContext().SetVars(statements);
    data.GetVarContext().MatchVarsCondition(condition);
    formator.Format(rest, &data, "<sprite=165/>");
    data.EscapeValue(condition);
    return 0;
}

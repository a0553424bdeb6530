#include "config/GAMECFG.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <type_traits>

#include "config/JsonHelper.h"
#include "core/CompositeFormat.h"

using kiln::CoreModule::CompositeFormat;

// Overwrites the fields the JSON object names (found by the JSON reader).
void from_json(const nlohmann::json& object, GAMECFG& record)
{
    JsonHelper::ReadMember(object, "skill_gcd", record.skill_gcd);
    JsonHelper::ReadMember(object, "trade_tax", record.trade_tax);
}

namespace {

// `text` without surrounding white space and without one leading "+".
std::string_view NumberPart(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return std::string_view();
    }
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    return text;
}

// The whole of `text` as a number of type T (a finite one for floats), or absent.
template <typename T>
std::optional<T> ParseNumber(std::string_view text)
{
    text = NumberPart(text);
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
    }
    return value;
}

// Stores the number in `val` into `field`; absent on success, else the conversion message.
template <typename T>
std::optional<std::string> Store(T& field, const std::string& var, const std::string& val)
{
    const std::optional<T> value = ParseNumber<T>(val);
    if (!value) {
        return CompositeFormat::Format("转换错误[{0}]->[{1}]", var, val);
    }
    field = *value;
    return std::nullopt;
}

}  // namespace

GAMECFG& GAMECFG::Instance()
{
    static GAMECFG instance;
    return instance;
}

void GAMECFG::LoadConfig(const std::optional<std::string>& text)
{
    if (!text || text->empty()) {
        return;
    }
    JsonHelper::Overwrite(*text, Instance());
}

std::optional<std::string> GAMECFG::Set(const std::string& var, const std::optional<std::string>& val)
{
    if (var != "skill_gcd" && var != "trade_tax") {
        return CompositeFormat::Format("未找到变量[{0}]", var);
    }
    if (!val) {
        return CompositeFormat::Format("值类型错误[{0}]", val);
    }
    GAMECFG& record = Instance();
    return var == "skill_gcd" ? Store(record.skill_gcd, var, *val) : Store(record.trade_tax, var, *val);
}

void GAMECFG::ResetToDefaults()
{
    Instance() = GAMECFG();
}

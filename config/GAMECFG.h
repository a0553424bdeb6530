#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The tunables record, loaded first by every configuration load from "GAMECFG.json". Its
// fields can also be set by name from text (a console or a tool). One instance.
class GAMECFG {
public:
    // ---- The tunables.
    float skill_gcd = 1.0f;
    int32_t trade_tax = 5;

    // The single record, made with the defaults on first use.
    static GAMECFG& Instance();

    // Overwrites the fields that the JSON object `text` names; an absent or empty text changes
    // nothing. Throws std::runtime_error for text that is not such an object.
    static void LoadConfig(const std::optional<std::string>& text);
    // Sets the field named `var` from the text `val`. Absent on success, otherwise the message
    // "未找到变量[var]" (no such field), "值类型错误[val]" (no value given) or
    // "转换错误[var]->[val]" (the text is not a number of the field's type). Never throws.
    static std::optional<std::string> Set(const std::string& var, const std::optional<std::string>& val);

    // Restores the defaults (tests, and tools that load one source alone).
    static void ResetToDefaults();
};

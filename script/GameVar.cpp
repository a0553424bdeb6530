#include "script/GameVar.h"

#include <algorithm>
#include <utility>

#include "config/StringConfig.h"
#include "config/tables/VarTmpl.h"
#include "core/CompositeFormat.h"
#include "engine/services/Log.h"
#include "script/IntegerText.h"
#include "script/TextCollation.h"
#include "script/WrappingInt.h"

using kiln::CoreModule::CompositeFormat;

namespace {

std::optional<int32_t> ParseInt(std::optional<std::string_view> value)
{
    return value ? IntegerText::Parse(*value) : std::nullopt;
}

}  // namespace

GameVar::GameVar(std::string name, VarType varType, std::optional<std::string> initValueStr,
                 IVarValueEscaper* escaper)
    : name(std::move(name)), varType(varType), initValueStr(std::move(initValueStr)), escaper(escaper)
{
}

GameVar::GameVar(const config::export_::excel::VarTmpl& tmpl, IVarValueEscaper* escaper)
    : GameVar(tmpl.name.value_or(std::string()), static_cast<VarType>(tmpl.varType), tmpl.initValue, escaper)
{
}

// ---- Placeholder keys ----

GameVar::Value GameVar::Resolve(std::string_view value, std::string& storage) const
{
    if (escaper == nullptr || !IVarValueEscaper::HasKeyPrefix(value)) {
        return value;
    }
    switch (escaper->AppendEscapedValue(value, storage)) {
        case IVarValueEscaper::EscapeResult::unresolved:
            return value;
        case IVarValueEscaper::EscapeResult::absent:
            return std::nullopt;
        case IVarValueEscaper::EscapeResult::resolved:
            break;
    }
    return std::string_view(storage);
}

std::string GameVar::ResolveElement(std::string_view element) const
{
    std::string storage;
    const Value value = Resolve(element, storage);
    return value ? std::string(*value) : std::string();
}

// ---- Assignment ----

std::optional<std::string> GameVar::InitValue()
{
    intValue = 0;
    strValue.reset();
    ResetList();
    if (initValueStr && !initValueStr->empty()) {
        return SetValue("=", *initValueStr);
    }
    return std::nullopt;
}

std::optional<std::string> GameVar::SetValue(std::string_view op, std::string_view opv)
{
    std::string storage;
    const Value value = Resolve(opv, storage);
    switch (varType) {
        case VarType::_auto:
            return SetAutoValue(op, value);
        case VarType::_int:
            return SetIntValue(op, value);
        case VarType::_str:
            return SetStrValue(op, value);
        case VarType::_list:
            return SetListValue(op, value);
    }
    return std::string("varType error!");
}

bool GameVar::InitListValue(Value value)
{
    const auto elements = value ? ParseStringArray(*value) : std::nullopt;
    if (!elements) {
        return false;
    }
    // The elements view into `value`, which may be this variable's own content (a placeholder
    // of this variable): copy them before the content is cleared.
    std::vector<std::string> texts(elements->begin(), elements->end());
    strValue.reset();
    intValue = 0;
    ClearList();
    for (const std::string& element : texts) {
        AppendToList(ResolveElement(element));
    }
    return true;
}

void GameVar::InitAutoValue(Value value)
{
    if (!value || value->empty()) {
        intValue = 0;
        strValue.reset();
        ResetList();
        return;
    }
    if (InitListValue(value)) {
        return;
    }
    ResetList();
    if (const auto number = IntegerText::Parse(*value)) {
        intValue = *number;
        strValue.reset();
    } else {
        strValue = std::string(*value);
        intValue = 0;
    }
}

std::optional<std::string> GameVar::SetAutoValue(std::string_view op, Value value)
{
    if (op == "=") {
        InitAutoValue(value);
        return std::nullopt;
    }
    if (HoldsList()) {
        return SetListValue(op, value);
    }
    if (HoldsText()) {
        return SetStrValue(op, value);
    }
    return SetIntValue(op, value);
}

std::optional<std::string> GameVar::SetIntValue(std::string_view op, Value value)
{
    const auto number = ParseInt(value);
    if (!number) {
        return CompositeFormat::Format("值[{1}]转换整形失败!", op, value);
    }
    if (op == "=") {
        intValue = *number;
    } else if (op == "+=") {
        intValue = WrappingInt::Add(intValue, *number);
    } else if (op == "-=") {
        intValue = WrappingInt::Sub(intValue, *number);
    } else {
        return CompositeFormat::Format("整形变量赋值操作不支持[{0}]!", op);
    }
    return std::nullopt;
}

std::optional<std::string> GameVar::SetStrValue(std::string_view op, Value value)
{
    if (op != "=") {
        return CompositeFormat::Format("字符串变量赋值操作不支持[{0}]!", op);
    }
    strValue = value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
    return std::nullopt;
}

std::optional<std::string> GameVar::SetListValue(std::string_view op, Value value)
{
    if (!listValue) {
        listValue.emplace();
    }
    // An absent element value counts as the empty text.
    const std::string_view element = value.value_or(std::string_view());
    if (op == "=") {
        InitListValue(value);
    } else if (op == "+=") {
        AppendToList(std::string(element));
    } else if (op == "-=") {
        RemoveFromList(element);
    } else {
        return CompositeFormat::Format("列表变量赋值操作不支持[{0}]!", op);
    }
    return std::nullopt;
}

// ---- List content ----

void GameVar::ClearList()
{
    if (listValue) {
        listValue->clear();
    } else {
        listValue.emplace();
    }
    listCounts.clear();
}

void GameVar::ResetList()
{
    listValue.reset();
    listCounts.clear();
}

void GameVar::AppendToList(std::string element)
{
    ++listCounts[element];
    listValue->push_back(std::move(element));
}

void GameVar::RemoveFromList(std::string_view element)
{
    const auto counted = listCounts.find(element);
    if (counted == listCounts.end()) {
        return;
    }
    listValue->erase(std::find(listValue->begin(), listValue->end(), element));
    if (--counted->second == 0) {
        listCounts.erase(counted);
    }
}

bool GameVar::ListContains(std::string_view element) const
{
    return listCounts.contains(element);
}

// ---- Comparison ----

bool GameVar::MatchCondition(std::string_view op, std::string_view value) const
{
    std::string storage;
    const Value expanded = Resolve(value, storage);
    return MatchResolvedCondition(op, CompareValue{expanded, ParseInt(expanded)});
}

bool GameVar::MatchResolvedCondition(std::string_view op, const CompareValue& value) const
{
    switch (varType) {
        case VarType::_auto:
            return MatchAutoCondition(op, value);
        case VarType::_int:
            return MatchIntCondition(op, value, true);
        case VarType::_str:
            return MatchStrCondition(op, value.text, true);
        case VarType::_list:
            return MatchListCondition(op, value.text, true);
    }
    return false;
}

bool GameVar::MatchAutoCondition(std::string_view op, const CompareValue& value) const
{
    if (HoldsList()) {
        return MatchListCondition(op, value.text, false);
    }
    if (HoldsText()) {
        return MatchStrCondition(op, value.text, false);
    }
    return MatchIntCondition(op, value, false);
}

bool GameVar::MatchIntCondition(std::string_view op, const CompareValue& value, bool printError) const
{
    const auto& number = value.number;
    if (!number) {
        if (printError) {
            engine::Log::Error(CompositeFormat::Format("{0}只能用于整数!, 值[{1}]转换失败!", op, value.text));
        }
        return false;
    }
    if (op == "==") {
        return intValue == *number;
    }
    if (op == ">") {
        return intValue > *number;
    }
    if (op == "<") {
        return intValue < *number;
    }
    if (op == ">=") {
        return intValue >= *number;
    }
    if (op == "<=") {
        return intValue <= *number;
    }
    if (printError) {
        engine::Log::Error(CompositeFormat::Format("整形变量条件不支持的操作[{0}]!", op));
    }
    return false;
}

bool GameVar::MatchStrCondition(std::string_view op, Value value, bool printError) const
{
    if (op == "==") {
        return value && *value == strValue.value_or(std::string());
    }
    const bool ordering = op == ">" || op == "<" || op == ">=" || op == "<=";
    if (!ordering) {
        if (printError) {
            engine::Log::Error(CompositeFormat::Format("字符串变量条件不支持的操作[{0}]!", op));
        }
        return false;
    }
    // The comparison value stands on the left: ">" holds when the value sorts after the text.
    const std::optional<std::string_view> text =
        strValue ? std::optional<std::string_view>(*strValue) : std::nullopt;
    const int order = TextCollation::Compare(value, text);
    if (op == ">") {
        return order > 0;
    }
    if (op == "<") {
        return order < 0;
    }
    if (op == ">=") {
        return order >= 0;
    }
    return order <= 0;
}

bool GameVar::MatchListCondition(std::string_view op, Value value, bool printError) const
{
    const auto contains = [&] { return listValue && value && ListContains(*value); };
    if (op == ">") {
        return contains();
    }
    if (op == "<") {
        return !contains();
    }
    if (printError) {
        engine::Log::Error(CompositeFormat::Format("列表变量条件不支持的操作[{0}]!", op));
    }
    return false;
}

// ---- Written form ----

std::optional<std::string> GameVar::ValueString() const
{
    std::string text;
    if (!AppendValueString(text)) {
        return std::nullopt;
    }
    return text;
}

bool GameVar::AppendValueString(std::string& out) const
{
    // An auto variable shows its current content.
    VarType shown = varType;
    if (varType == VarType::_auto) {
        shown = HoldsList() ? VarType::_list : (HoldsText() ? VarType::_str : VarType::_int);
    }
    switch (shown) {
        case VarType::_int:
            IntegerText::AppendDecimal(out, intValue);
            return true;
        case VarType::_str:
            if (!strValue) {
                return false;
            }
            out += *strValue;
            return true;
        case VarType::_list:
            // Without a list a list variable shows as the empty text.
            if (listValue) {
                out += StringConfig::ListToStr(*listValue);
            }
            return true;
        case VarType::_auto:
            break;
    }
    // Any other declared kind shows as the empty text.
    return true;
}

std::optional<std::vector<std::string_view>> GameVar::ParseStringArray(std::string_view value)
{
    // A text that starts with '[' and ends with ']' has at least two characters.
    if (value.empty() || value.front() != '[' || value.back() != ']') {
        return std::nullopt;
    }
    std::vector<std::string_view> elements;
    std::string_view inner = value.substr(1, value.size() - 2);
    while (true) {
        const size_t comma = inner.find(',');
        const std::string_view piece = inner.substr(0, comma);
        if (!piece.empty()) {
            elements.push_back(piece);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        inner.remove_prefix(comma + 1);
    }
    return elements;
}

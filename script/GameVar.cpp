/*
 * Holds one script variable as an integer, an optional text and an optional list, and runs
 * assignments and comparisons on it. An operand is first read into a ValueText, which works out
 * its number and ids ahead; ResolveOperand then puts the current value in place of a placeholder
 * key, and the declared kind, or for an auto variable the content it holds, picks the Set or Match
 * method. A list has counts of its elements beside it, indexed by ids from a table that all
 * variables share, so listValue, elementCounts and countedIds have to change together.
 */
#include "script/GameVar.h"

#include <algorithm>
#include <utility>

#include "config/StringConfig.h"
#include "config/tables/VarTmpl.h"
#include "core/CompositeFormat.h"
#include "engine/services/Log.h"
#include "script/GameVarContext.h"
#include "script/IntegerText.h"
#include "script/TextCollation.h"
#include "script/WrappingInt.h"

using kiln::CoreModule::CompositeFormat;

// Construction only stores the initial text; the content takes it when InitValue runs. The escaper
// is held as a raw pointer and may be null, in which case placeholder keys are taken as plain
// text.
GameVar::GameVar(std::string name, VarType varType, std::optional<std::string> initValueStr,
                 IVarValueEscaper* escaper)
    : name(std::move(name)), varType(varType), initValueStr(std::move(initValueStr)), escaper(escaper)
{
}

// A missing name becomes the empty text. The table's number is cast to VarType without a range
// check, and MatchOperand answers false for a number that names no kind.
GameVar::GameVar(const config::export_::excel::VarTmpl& tmpl, IVarValueEscaper* escaper)
    : GameVar(tmpl.name.value_or(std::string()), static_cast<VarType>(tmpl.varType), tmpl.initValue, escaper)
{
}

// ---- Operators and operands ----

GameVar::CompareOp GameVar::ToCompareOp(std::string_view op)
{
    if (op == "==") {
        return CompareOp::eq;
    }
    if (op == ">") {
        return CompareOp::gt;
    }
    if (op == "<") {
        return CompareOp::lt;
    }
    if (op == ">=") {
        return CompareOp::ge;
    }
    if (op == "<=") {
        return CompareOp::le;
    }
    // Any other operator, such as "!=", becomes other; callers pass the written operator along so
    // that the error message can show it.
    return CompareOp::other;
}

GameVar::AssignOp GameVar::ToAssignOp(std::string_view op)
{
    if (op == "=") {
        return AssignOp::set;
    }
    if (op == "+=") {
        return AssignOp::add;
    }
    if (op == "-=") {
        return AssignOp::sub;
    }
    return AssignOp::other;
}

GameVar::ValueText GameVar::ValueText::Read(std::string_view text, bool enterElement)
{
    ValueText value;
    value.text = std::string(text);
    value.mayBeKey = IVarValueEscaper::HasKeyPrefix(text);
    if (const std::optional<std::string_view> name = IVarValueEscaper::VarKeyName(text)) {
        value.varNameId = GameVarContext::NameIds().Intern(*name);
    }
    // A key has no number or element id yet, since its value is known only when it is resolved.
    if (!value.mayBeKey) {
        value.number = IntegerText::Parse(text);
        // Intern gives a new text an id and so grows the shared table; Find leaves the table as it
        // is. The overloads of SetValue and MatchCondition that take plain text pass false and add
        // nothing.
        value.elementId =
            enterElement ? std::optional<int32_t>(ElementIds().Intern(text)) : ElementIds().Find(text);
    }
    return value;
}

// Builds an operand from a number already at hand, so nothing is parsed: 42 gives the text "42"
// and the number 42.
GameVar::ValueText GameVar::ValueText::Number(int32_t number)
{
    ValueText value;
    IntegerText::AppendDecimal(value.text, number);
    value.number = number;
    return value;
}

TextIdTable& GameVar::ElementIds()
{
    // Built on the first call and shared by every variable, so an id stored in a ValueText means
    // the same text in any variable's list.
    static TextIdTable table;
    return table;
}

// ---- Placeholder keys ----

GameVar::Value GameVar::Resolve(std::string_view value, std::string& storage) const
{
    // The result is a view: of `value` itself for plain text, of `storage` for a resolved key. The
    // caller has to keep both alive and unchanged while it uses the result.
    if (escaper == nullptr || !IVarValueEscaper::HasKeyPrefix(value)) {
        return value;
    }
    return Resolved(escaper->AppendEscapedValue(value, storage), value, storage);
}

// Does for a key whose name id is already known what Resolve does for any text.
GameVar::Value GameVar::ResolveVarKey(std::string_view key, int32_t nameId, std::string& storage) const
{
    if (escaper == nullptr) {
        return key;
    }
    return Resolved(escaper->AppendVarValue(key, nameId, storage), key, storage);
}

GameVar::Value GameVar::Resolved(IVarValueEscaper::EscapeResult result, std::string_view key,
                                 const std::string& storage)
{
    // An unresolved key stands for itself as text, while an absent value gives no text at all; the
    // two lead to different results in comparisons and assignments.
    switch (result) {
        case IVarValueEscaper::EscapeResult::unresolved:
            return key;
        case IVarValueEscaper::EscapeResult::absent:
            return std::nullopt;
        case IVarValueEscaper::EscapeResult::resolved:
            break;
    }
    // The view is taken after the escaper has finished appending, since a growing string may move
    // its characters.
    return std::string_view(storage);
}

GameVar::Operand GameVar::ResolveOperand(const ValueText& value, std::string& storage, bool withText) const
{
    if (!value.mayBeKey) {
        return Operand{std::string_view(value.text), value.number, value.elementId};
    }
    // A variable that holds an integer gives its number as it stands, with the text it shows.
    const GameVar* source =
        value.varNameId && escaper != nullptr ? escaper->VarOfKey(*value.varNameId) : nullptr;
    if (const std::optional<int32_t> number = source != nullptr ? source->ShownInteger() : std::nullopt) {
        // A caller that needs just the number passes withText false and gets an empty text with
        // it. With true, a variable that holds 7 gives both "7" and 7.
        if (withText) {
            IntegerText::AppendDecimal(storage, *number);
        }
        // The last false marks the element id as not looked up yet; ElementIdOf does that when a
        // list asks for it.
        return Operand{std::string_view(storage), number, std::nullopt, false};
    }
    const Value text =
        value.varNameId ? ResolveVarKey(value.text, *value.varNameId, storage) : Resolve(value.text, storage);
    if (!text) {
        // An absent value has neither text nor number, so an integer assignment reports it as a
        // failed conversion.
        return Operand{};
    }
    return Operand{text, IntegerText::Parse(*text), std::nullopt, false};
}

// The text must be present when elementRead is false, because it is dereferenced here;
// SetListValue and ListContains check for it first.
std::optional<int32_t> GameVar::ElementIdOf(const Operand& value)
{
    return value.elementRead ? value.elementId : ElementIds().Find(*value.text);
}

// Returns an owned copy because `storage` ends with this call. An absent value becomes an empty
// element.
std::string GameVar::ResolveElement(std::string_view element) const
{
    std::string storage;
    const Value value = Resolve(element, storage);
    return value ? std::string(*value) : std::string();
}

// ---- Assignment ----

std::optional<std::string> GameVar::InitValue()
{
    // Everything is cleared first, so an initial text that fails to convert leaves an integer
    // variable at 0 and not at its former number. The initial text goes through SetValue and may
    // therefore be a placeholder key.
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
    return SetValue(ToAssignOp(op), op, ValueText::Read(opv, false));
}

std::optional<std::string> GameVar::SetValue(AssignOp op, std::string_view opText, const ValueText& value)
{
    std::string storage;
    const Assign assign{op, opText};
    if (AssignsInteger(op)) {
        // Leaving out the text does not spoil the error message: ResolveOperand skips it just when
        // it has a number, and SetIntValue prints the text only when there is none.
        return SetIntValue(assign, ResolveOperand(value, storage, false));
    }
    const Operand operand = ResolveOperand(value, storage, true);
    switch (varType) {
        case VarType::_auto:
            return SetAutoValue(assign, operand);
        case VarType::_int:
            return SetIntValue(assign, operand);
        case VarType::_str:
            return SetStrValue(assign, operand);
        case VarType::_list:
            return SetListValue(assign, operand);
    }
    // Reached when varType holds a number that is none of the four kinds.
    return std::string("varType error!");
}

bool GameVar::InitListValue(Value value)
{
    // The text is parsed before anything is cleared, so false means the content is untouched and
    // InitAutoValue can go on to try a number and then a text.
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
        std::string resolved = ResolveElement(element);
        // Looked up before the move below takes the text out of `resolved`.
        const std::optional<int32_t> id = ElementIds().Find(resolved);
        AppendToList(std::move(resolved), id);
    }
    return true;
}

void GameVar::InitAutoValue(Value value)
{
    // An absent or empty value turns an auto variable back into the integer 0.
    if (!value || value->empty()) {
        intValue = 0;
        strValue.reset();
        ResetList();
        return;
    }
    // The order decides the kind: "[1,2]" becomes a list, "12" an integer and "abc" a text.
    if (InitListValue(value)) {
        return;
    }
    // Removes the list object itself, where ClearList would leave an empty list behind.
    ResetList();
    if (const auto number = IntegerText::Parse(*value)) {
        intValue = *number;
        strValue.reset();
    } else {
        strValue = std::string(*value);
        intValue = 0;
    }
}

std::optional<std::string> GameVar::SetAutoValue(const Assign& op, const Operand& value)
{
    // Only "=" can change the kind of content. The other operators work on what is held: the
    // integer 3 with += 4 becomes 7, a list holding a with += b holds a and b, and a text refuses
    // both += and -=.
    if (op.op == AssignOp::set) {
        InitAutoValue(value.text);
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

std::optional<std::string> GameVar::SetIntValue(const Assign& op, const Operand& value)
{
    const auto& number = value.number;
    // Tested before the operator, so a value that is no integer is reported even when the operator
    // is unknown too.
    if (!number) {
        return CompositeFormat::Format("值[{1}]转换整形失败!", op.text, value.text);
    }
    switch (op.op) {
        case AssignOp::set:
            intValue = *number;
            return std::nullopt;
        case AssignOp::add:
            // Goes through WrappingInt because overflow of a plain signed addition is undefined in
            // C++; the subtraction below does the same.
            intValue = WrappingInt::Add(intValue, *number);
            return std::nullopt;
        case AssignOp::sub:
            intValue = WrappingInt::Sub(intValue, *number);
            return std::nullopt;
        case AssignOp::other:
            break;
    }
    return CompositeFormat::Format("整形变量赋值操作不支持[{0}]!", op.text);
}

std::optional<std::string> GameVar::SetStrValue(const Assign& op, const Operand& value)
{
    if (op.op != AssignOp::set) {
        return CompositeFormat::Format("字符串变量赋值操作不支持[{0}]!", op.text);
    }
    // An absent value leaves the variable without a text, which AppendValueString tells apart from
    // an empty one.
    strValue = value.text ? std::optional<std::string>(std::string(*value.text)) : std::nullopt;
    return std::nullopt;
}

std::optional<std::string> GameVar::SetListValue(const Assign& op, const Operand& value)
{
    // AppendToList and RemoveFromList dereference the list without a check, so it has to exist
    // before either is called.
    if (!listValue) {
        listValue.emplace();
    }
    // An absent element value counts as the empty text.
    const std::string_view element = value.text.value_or(std::string_view());
    const std::optional<int32_t> elementId = value.text ? ElementIdOf(value) : ElementIds().Find(element);
    switch (op.op) {
        case AssignOp::set:
            InitListValue(value.text);
            return std::nullopt;
        case AssignOp::add:
            AppendToList(std::string(element), elementId);
            return std::nullopt;
        case AssignOp::sub:
            RemoveFromList(element, elementId);
            return std::nullopt;
        case AssignOp::other:
            break;
    }
    return CompositeFormat::Format("列表变量赋值操作不支持[{0}]!", op.text);
}

// ---- List content ----

void GameVar::ClearList()
{
    // Leaves an empty list in place, so that AppendToList can be called straight after.
    if (listValue) {
        listValue->clear();
    } else {
        listValue.emplace();
    }
    // Zeroed in place: a list cleared every life keeps the room its counts took.
    std::fill(elementCounts.begin(), elementCounts.end(), 0);
    // With no elements left, zero is the right count for every id in the table, so all of them can
    // be marked as counted.
    countedIds = ElementIds().Size();
}

void GameVar::ResetList()
{
    listValue.reset();
    std::fill(elementCounts.begin(), elementCounts.end(), 0);
    countedIds = ElementIds().Size();
}

void GameVar::AppendToList(std::string element, std::optional<int32_t> elementId)
{
    listValue->push_back(std::move(element));
    // An id at or above countedIds joined the table after the last count, and the list may already
    // hold that text uncounted; raising its count here would give a wrong total, so it is left to
    // CountElements. With countedIds 5, id 7 is only pushed, while id 3 also raises
    // elementCounts[3].
    if (elementId && *elementId < countedIds) {
        const auto id = static_cast<size_t>(*elementId);
        if (id >= elementCounts.size()) {
            elementCounts.resize(id + 1, 0);
        }
        ++elementCounts[id];
    }
}

void GameVar::RemoveFromList(std::string_view element, std::optional<int32_t> elementId)
{
    // Finds the first match only: taking a from a, b, a leaves b, a and lowers the count of a from
    // 2 to 1. An element that is not in the list changes neither the list nor the counts.
    const auto found = std::find(listValue->begin(), listValue->end(), element);
    if (found == listValue->end()) {
        return;
    }
    listValue->erase(found);
    if (elementId && *elementId < countedIds) {
        --elementCounts[static_cast<size_t>(*elementId)];
    }
}

// The list must exist, as the text search dereferences it; MatchListCondition tests that first. An
// absent value is in no list.
bool GameVar::ListContains(const Operand& element) const
{
    if (!element.text) {
        return false;
    }
    const std::optional<int32_t> elementId = ElementIdOf(element);
    if (!elementId) {
        // A text without a number was never entered in a list by number: look for it as text.
        return std::find(listValue->begin(), listValue->end(), *element.text) != listValue->end();
    }
    return HoldsElement(*elementId);
}

// Rebuilds the counts from the list for all ids the table has now. It can be const because it
// changes only the counts and their limit, not the variable's value. With a as id 0 and c as id 2,
// the list a, c, a gives the counts 2, 0, 1.
void GameVar::CountElements() const
{
    const TextIdTable& ids = ElementIds();
    elementCounts.clear();
    countedIds = ids.Size();
    if (!listValue) {
        return;
    }
    for (const std::string& element : *listValue) {
        // An element without an id is skipped; once its text gets one, that id lies at or above
        // countedIds and so is known to be uncounted.
        if (const std::optional<int32_t> id = ids.Find(element)) {
            const auto index = static_cast<size_t>(*id);
            if (index >= elementCounts.size()) {
                elementCounts.resize(index + 1, 0);
            }
            ++elementCounts[index];
        }
    }
}

// ---- Comparison ----

bool GameVar::MatchCondition(std::string_view op, std::string_view value) const
{
    return MatchCondition(ToCompareOp(op), op, ValueText::Read(value, false));
}

bool GameVar::MatchCondition(CompareOp op, std::string_view opText, const ValueText& value) const
{
    if (!value.mayBeKey) {
        // The common tests straight away: a number against an integer variable, an element a
        // list holds or lacks (what MatchOperand would find, without its steps).
        if (varType == VarType::_int && value.number && op != CompareOp::other) {
            return CompareInt(op, *value.number);
        }
        if (varType == VarType::_list && value.elementId && (op == CompareOp::gt || op == CompareOp::lt)) {
            // Compares "is held" with "was asked to be held": for a held element ">" is true and
            // "<" is false, and for a lacking one the reverse. A variable without a list lacks
            // everything.
            return (listValue && HoldsElement(*value.elementId)) == (op == CompareOp::gt);
        }
        return MatchOperand(Compare{op, opText},
                            Operand{std::string_view(value.text), value.number, value.elementId});
    }
    std::string storage;
    // The text is asked for as well, since a text or list variable compares by it.
    return MatchOperand(Compare{op, opText}, ResolveOperand(value, storage, true));
}

bool GameVar::MatchOperand(const Compare& op, const Operand& value) const
{
    switch (varType) {
        case VarType::_auto:
            return MatchAutoCondition(op, value);
        case VarType::_int:
            return MatchIntCondition(op, value, true);
        case VarType::_str:
            return MatchStrCondition(op, value.text, true);
        case VarType::_list:
            return MatchListCondition(op, value, true);
    }
    return false;
}

// Tests the content in the same order as SetAutoValue. It passes printError as false, so a test
// that does not suit the current content answers false without a log entry.
bool GameVar::MatchAutoCondition(const Compare& op, const Operand& value) const
{
    if (HoldsList()) {
        return MatchListCondition(op, value, false);
    }
    if (HoldsText()) {
        return MatchStrCondition(op, value.text, false);
    }
    return MatchIntCondition(op, value, false);
}

bool GameVar::MatchIntCondition(const Compare& op, const Operand& value, bool printError) const
{
    const auto& number = value.number;
    if (!number) {
        if (printError) {
            engine::Log::Error(
                CompositeFormat::Format("{0}只能用于整数!, 值[{1}]转换失败!", op.text, value.text));
        }
        return false;
    }
    if (op.op != CompareOp::other) {
        return CompareInt(op.op, *number);
    }
    if (printError) {
        engine::Log::Error(CompositeFormat::Format("整形变量条件不支持的操作[{0}]!", op.text));
    }
    return false;
}

// The variable stands on the left: with intValue 5, ">" and 3 give true. MatchStrCondition has the
// sides the other way round.
bool GameVar::CompareInt(CompareOp op, int32_t number) const
{
    switch (op) {
        case CompareOp::eq:
            return intValue == number;
        case CompareOp::gt:
            return intValue > number;
        case CompareOp::lt:
            return intValue < number;
        case CompareOp::ge:
            return intValue >= number;
        case CompareOp::le:
            return intValue <= number;
        case CompareOp::other:
            break;
    }
    return false;
}

bool GameVar::MatchStrCondition(const Compare& op, Value value, bool printError) const
{
    if (op.op == CompareOp::eq) {
        // Equality compares the characters exactly, without TextCollation. A variable with no text
        // equals the empty text, but an absent value equals nothing.
        return value && *value == strValue.value_or(std::string());
    }
    if (op.op == CompareOp::other) {
        if (printError) {
            engine::Log::Error(CompositeFormat::Format("字符串变量条件不支持的操作[{0}]!", op.text));
        }
        return false;
    }
    // The comparison value stands on the left: ">" holds when the value sorts after the text.
    const std::optional<std::string_view> text =
        strValue ? std::optional<std::string_view>(*strValue) : std::nullopt;
    const int order = TextCollation::Compare(value, text);
    switch (op.op) {
        // For a variable holding "a", ">" with "b" is true.
        case CompareOp::gt:
            return order > 0;
        case CompareOp::lt:
            return order < 0;
        case CompareOp::ge:
            return order >= 0;
        // Only "<=" is left here, as "==" and unknown operators have returned above.
        default:
            return order <= 0;
    }
}

// On a list ">" asks whether it holds the element and "<" whether it lacks it. Without a list, or
// with an absent value, ">" is false and "<" is true.
bool GameVar::MatchListCondition(const Compare& op, const Operand& value, bool printError) const
{
    if (op.op == CompareOp::gt) {
        return listValue && ListContains(value);
    }
    if (op.op == CompareOp::lt) {
        return !(listValue && ListContains(value));
    }
    if (printError) {
        engine::Log::Error(CompositeFormat::Format("列表变量条件不支持的操作[{0}]!", op.text));
    }
    return false;
}

// ---- Written form ----

std::optional<std::string> GameVar::ValueString() const
{
    std::string text;
    // Fails only for a variable that shows as a text and has none, which keeps "no text" apart
    // from an empty one.
    if (!AppendValueString(text)) {
        return std::nullopt;
    }
    return text;
}

// Adds to what `out` already holds and never clears it; when it returns false, `out` is unchanged.
bool GameVar::AppendValueString(std::string& out) const
{
    if (const std::optional<int32_t> number = ShownInteger()) {
        IntegerText::AppendDecimal(out, *number);
        return true;
    }
    // An auto variable shows its current content.
    const VarType shown =
        varType == VarType::_auto ? (HoldsList() ? VarType::_list : VarType::_str) : varType;
    switch (shown) {
        case VarType::_int:
            break;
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

// The elements are views into `value` and last only as long as its characters do. Empty pieces are
// dropped, so "[a,,b]" gives a and b, and "[]" gives an empty list, which is not the same as the
// nullopt for a text without brackets.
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
        // For the last piece `comma` is npos, and substr then takes all that remains.
        const std::string_view piece = inner.substr(0, comma);
        if (!piece.empty()) {
            elements.push_back(piece);
        }
        // Has to come before remove_prefix: npos + 1 wraps to 0, so nothing would be removed and
        // the loop would not end.
        if (comma == std::string_view::npos) {
            break;
        }
        inner.remove_prefix(comma + 1);
    }
    return elements;
}

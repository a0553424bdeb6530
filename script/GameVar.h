#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/IVarValueEscaper.h"
#include "script/TextIdTable.h"

namespace config::export_::excel {
class VarTmpl;
}

// One script variable of the event data: a name, a declared kind (integer, text, list of texts,
// or auto, which takes the kind of its last full assignment) and an initial value text. Event
// statements assign it, event conditions test it and placeholders show it. Every value text that
// reaches a variable (assigned, initial or compared) is first resolved through the escaper the
// variable was made with, so a value may itself be a placeholder key; a variable made without
// one takes every text as it stands. Refusals are returned as messages and failed tests are
// false; nothing here throws for bad data.
class GameVar {
public:
    // The declared kind; data may hold numbers outside the members, which make a variable that
    // rejects every assignment, fails every comparison and shows as the empty text.
    enum class VarType : int32_t { _auto = 0, _int = 1, _str = 2, _list = 3 };

    // A variable with no content yet (integer 0, no text, no list); InitValue sets it. Its value
    // texts resolve through `escaper` (not owned; may be null).
    GameVar(std::string name, VarType varType, std::optional<std::string> initValueStr,
            IVarValueEscaper* escaper);
    // A variable made from a template row (its name, kind and initial value).
    GameVar(const config::export_::excel::VarTmpl& tmpl, IVarValueEscaper* escaper);

    // Comparison operators, read once from their text ("==", ">", "<", ">=", "<="); any other
    // text is `other`, which no kind supports.
    enum class CompareOp : uint8_t { eq, gt, lt, ge, le, other };
    // Assignment operators ("=", "+=", "-="); any other text is `other`.
    enum class AssignOp : uint8_t { set, add, sub, other };
    // The operator of a text.
    static CompareOp ToCompareOp(std::string_view op);
    static AssignOp ToAssignOp(std::string_view op);

    // An operand after placeholder resolution: its text (absent when the key's value is
    // absent), its number when the text is an integer text, and its list element number
    // (ElementIds) when it has one; a resolved text looks its element number up only when a
    // list asks for it (`elementRead` false until then).
    struct Operand {
        std::optional<std::string_view> text;
        std::optional<int32_t> number;
        std::optional<int32_t> elementId;
        bool elementRead = true;
    };
    // A value text as a statement or comparison writes it, read once. A text that starts like a
    // placeholder key is resolved at every use; any other text carries its number and list
    // element number with it.
    struct ValueText {
        // Reads `text`; `enterElement` gives it a list element number when it has none yet.
        static ValueText Read(std::string_view text, bool enterElement);
        // The decimal text of `number`, for a full assignment ("="), which never reads the
        // value's list element number (it is left absent).
        static ValueText Number(int32_t number);

        std::string text;
        bool mayBeKey = false;
        // The name number (GameVarContext::NameIds) of the variable a "VAR" key reads.
        std::optional<int32_t> varNameId;
        std::optional<int32_t> number;
        std::optional<int32_t> elementId;
    };
    // The numbers of the texts that stand in lists; a list counts its elements by these.
    static TextIdTable& ElementIds();

    // Resets the content and applies the initial value text; a message when it is refused.
    std::optional<std::string> InitValue();
    // Applies one assignment ("=", "+=" or "-=" as the kind allows); absent on success.
    std::optional<std::string> SetValue(std::string_view op, std::string_view opv);
    // The same with the operator and value read once; `opText` is the operator as written.
    std::optional<std::string> SetValue(AssignOp op, std::string_view opText, const ValueText& value);

    // Tests one comparison ("==", ">", "<", ">=", "<=" as the kind allows).
    bool MatchCondition(std::string_view op, std::string_view value) const;
    // The same with the operator and value read once; `opText` is the operator as written.
    bool MatchCondition(CompareOp op, std::string_view opText, const ValueText& value) const;
    // The content written as text: absent only for a text variable that holds no text.
    std::optional<std::string> ValueString() const;
    // Appends the written content to `out`; false (nothing appended) when it is absent.
    bool AppendValueString(std::string& out) const;
    // The integer the content is written as, when it is one: an integer variable's, or an auto
    // variable's that holds neither a list nor a text.
    std::optional<int32_t> ShownInteger() const
    {
        const bool integer =
            varType == VarType::_int || (varType == VarType::_auto && !listValue && !strValue);
        return integer ? std::optional<int32_t>(intValue) : std::nullopt;
    }

    // The elements of a list text ("[a,b]"), empty pieces dropped, or absent when `value` is
    // no list text. The views point into `value`.
    static std::optional<std::vector<std::string_view>> ParseStringArray(std::string_view value);

    // Whether the list holds the element of this number (the list must be present).
    bool HoldsElement(int32_t elementId) const
    {
        if (elementId >= countedIds) {
            CountElements();
        }
        const auto index = static_cast<size_t>(elementId);
        return index < elementCounts.size() && elementCounts[index] > 0;
    }

    // Content, read-only.
    int32_t IntValue() const { return intValue; }
    const std::optional<std::string>& StrValue() const { return strValue; }
    const std::optional<std::vector<std::string>>& ListValue() const { return listValue; }

    // Identity, fixed at construction.
    const std::string name;
    const VarType varType;
    const std::optional<std::string> initValueStr;

private:
    using Value = std::optional<std::string_view>;
    // An operator as read and as written (for messages).
    template <typename Op>
    struct Operator {
        Op op;
        std::string_view text;
    };
    using Compare = Operator<CompareOp>;
    using Assign = Operator<AssignOp>;

    // `value` resolved as a placeholder key: itself when it is no key, absent when the key's
    // value is absent, else the value, kept in `storage` (which must be empty).
    Value Resolve(std::string_view value, std::string& storage) const;
    // Variable key `key`, whose name has number `nameId`, resolved the same way.
    Value ResolveVarKey(std::string_view key, int32_t nameId, std::string& storage) const;
    // What a key resolved to: itself (unresolved), absent, or the value in `storage`.
    static Value Resolved(IVarValueEscaper::EscapeResult result, std::string_view key,
                          const std::string& storage);
    // `value` as an operand: read as it was, or resolved (into `storage`) and read now. Without
    // `withText` the number of an integer variable's key comes without its text (the text is
    // then empty), for an assignment that reads only the number.
    Operand ResolveOperand(const ValueText& value, std::string& storage, bool withText) const;
    // Whether an assignment by `op` is an integer one (it reads only its operand's number).
    bool AssignsInteger(AssignOp op) const
    {
        return varType == VarType::_int ||
               (varType == VarType::_auto && op != AssignOp::set && !HoldsList() && !HoldsText());
    }
    // The list element number of a present operand's text.
    static std::optional<int32_t> ElementIdOf(const Operand& value);
    // One list element resolved on its own; an absent value becomes the empty text.
    std::string ResolveElement(std::string_view element) const;

    // Full assignments.
    bool InitListValue(Value value);
    void InitAutoValue(Value value);

    // Assignment by kind.
    std::optional<std::string> SetAutoValue(const Assign& op, const Operand& value);
    std::optional<std::string> SetIntValue(const Assign& op, const Operand& value);
    std::optional<std::string> SetStrValue(const Assign& op, const Operand& value);
    std::optional<std::string> SetListValue(const Assign& op, const Operand& value);

    // Comparison by kind; typed variables log their failures, auto variables do not.
    bool MatchOperand(const Compare& op, const Operand& value) const;
    bool MatchAutoCondition(const Compare& op, const Operand& value) const;
    bool MatchIntCondition(const Compare& op, const Operand& value, bool printError) const;
    bool MatchStrCondition(const Compare& op, Value value, bool printError) const;
    bool MatchListCondition(const Compare& op, const Operand& value, bool printError) const;
    // An integer comparison of the content with `number` (false for `other`).
    bool CompareInt(CompareOp op, int32_t number) const;

    // List content: every change goes through these, which keep the element counts in step.
    void ClearList();
    void ResetList();
    void AppendToList(std::string element, std::optional<int32_t> elementId);
    void RemoveFromList(std::string_view element, std::optional<int32_t> elementId);
    bool ListContains(const Operand& element) const;
    // Counts the elements again by number (after texts were numbered that the counts miss).
    void CountElements() const;

    // Which content an auto variable holds.
    bool HoldsList() const { return listValue.has_value(); }
    bool HoldsText() const { return !listValue && strValue.has_value(); }

    // Content.
    int32_t intValue = 0;
    std::optional<std::string> strValue;
    std::optional<std::vector<std::string>> listValue;
    // How often each element number stands in the list (none past the end): conditions ask
    // whether a list holds an element many times a year, and lists such as a life's past events
    // grow long. The counts are whole for the numbers below `countedIds`; a number given out
    // later makes the next test that asks for it count again.
    mutable std::vector<int32_t> elementCounts;
    mutable int32_t countedIds = 0;

    // Where placeholder keys in value texts resolve.
    IVarValueEscaper* escaper;
};

/*
 * Reads an event row's condition and statement texts as plain strings and answers questions about
 * the story they tell. Conditions are cut at "&&" into name, operator and value, and statements at
 * ";" and matched by their leading name and operator. AllowedValues and AssignedValues turn these
 * into sets of integers, on which the farewell and arc questions rest. Nothing is kept between
 * calls, and an absent column counts as empty text.
 */
#include "tools/lotusreach-check/StoryMarks.h"

#include <charconv>

#include "config/tables/EventTmpl.h"

namespace {

// The pieces of `text` between the separators.
std::vector<std::string> Pieces(const std::string& text, const std::string& separator)
{
    std::vector<std::string> pieces;
    // Empty text gives one empty piece, and so does a trailing separator, so callers must cope
    // with empty pieces. The separator itself must not be empty, or begin would never advance.
    for (size_t begin = 0;;) {
        const size_t end = text.find(separator, begin);
        pieces.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) {
            return pieces;
        }
        begin = end + separator.size();
    }
}

// The integer `text` holds, or absent.
std::optional<int> Integer(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "", "3x", "+3" and a value too large for int all give
    // absent.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Whether `state` passes the comparison `op value`.
bool Passes(int state, const std::string& op, int value)
{
    if (op == "==") {
        return state == value;
    }
    if (op == ">=") {
        return state >= value;
    }
    if (op == "<=") {
        return state <= value;
    }
    if (op == ">") {
        return state > value;
    }
    if (op == "<") {
        return state < value;
    }
    // An unknown operator passes every state, so it narrows nothing.
    return true;
}

// The comparisons of a condition text as name, operator and value.
struct Comparison {
    std::string name, op, value;
};
std::vector<Comparison> Comparisons(const std::string& varCdt)
{
    std::vector<Comparison> comparisons;
    for (const std::string& piece : Pieces(varCdt, "&&")) {
        // "境龄<=10" is cut into "境龄", "<=" and "10". A piece lacking a name, an operator or a value
        // is dropped, and spaces are not trimmed, so they become part of the name or value.
        const size_t op = piece.find_first_of("=<>");
        const size_t value = op == std::string::npos ? op : piece.find_first_not_of("=<>", op);
        if (op != std::string::npos && op > 0 && value != std::string::npos) {
            comparisons.push_back({piece.substr(0, op), piece.substr(op, value - op), piece.substr(value)});
        }
    }
    return comparisons;
}

// The values `evt` gives a list variable with `op` ("+=" or "-=").
std::vector<std::string> ListStatements(const config::export_::excel::EventTmpl& evt, const std::string& list,
                                        const std::string& op)
{
    std::vector<std::string> values;
    // With list 往事 and op "+=", the statement "往事+=F" yields "F". Repeated values are kept, in
    // statement order.
    const std::string prefix = list + op;
    for (const std::string& statement : Pieces(evt.changeVar.value_or(""), ";")) {
        if (statement.starts_with(prefix)) {
            values.push_back(statement.substr(prefix.size()));
        }
    }
    return values;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size test must come first, since the subtraction would wrap around for a text shorter
    // than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool StoryMarks::SaysFarewell(const EventTmpl& evt)
{
    return AssignedValues(evt.changeVar.value_or(""), kDying).contains(1);
}

bool StoryMarks::TakesFarewellBack(const EventTmpl& evt)
{
    // A row that clears 临终 without showing a text does not count.
    return !evt.desc.value_or("").empty() && AssignedValues(evt.changeVar.value_or(""), kDying).contains(0);
}

std::optional<int> StoryMarks::FirstYears(const EventTmpl& evt)
{
    std::optional<int> cap;
    for (const Comparison& c : Comparisons(evt.varCdt.value_or(""))) {
        const std::optional<int> value = Integer(c.value);
        if (c.name == kRealmYears && value && (c.op == "<=" || c.op == "<" || c.op == "==")) {
            // The cap is inclusive, so "<" is turned into one year less. The smallest cap wins:
            // "境龄<10&&境龄<=8" gives 9, then 8.
            const int years = c.op == "<" ? *value - 1 : *value;
            cap = cap ? std::min(*cap, years) : years;
        }
    }
    return cap;
}

std::vector<StoryMarks::ArcStep> StoryMarks::Arcs(const EventTmpl& evt)
{
    const auto isStage = [](const std::string& name) {
        return EndsWith(name, kStageSuffix) || name == kSectRank;
    };
    // A set, so a variable that is both tested and assigned gives a single step.
    std::set<std::string> arcs;
    for (const Comparison& c : Comparisons(evt.varCdt.value_or(""))) {
        if (isStage(c.name)) {
            arcs.insert(c.name);
        }
    }
    for (const std::string& statement : Pieces(evt.changeVar.value_or(""), ";")) {
        // In "宗门身份+=1" the text before "=" ends in "+", so it is no stage name and only plain
        // assignments are found here.
        const size_t op = statement.find('=');
        if (op != std::string::npos && op > 0 && isStage(statement.substr(0, op))) {
            arcs.insert(statement.substr(0, op));
        }
    }
    std::vector<ArcStep> steps;
    for (const std::string& variable : arcs) {
        ArcStep step;
        step.declared = variable != kSectRank;
        step.arc =
            step.declared ? variable.substr(0, variable.size() - std::string(kStageSuffix).size()) : kSectArc;
        // A stage that is set but not tested keeps all values from 0 to kArcEnded.
        step.allowed = AllowedValues(evt.varCdt.value_or(""), variable, 0, kArcEnded);
        const std::set<int> sets = AssignedValues(evt.changeVar.value_or(""), variable);
        // Of several assigned stages the highest is taken, as the set is sorted. Without an
        // integer assignment, sets stays absent.
        if (!sets.empty()) {
            step.sets = *sets.rbegin();
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

std::vector<std::string> StoryMarks::Recalled(const EventTmpl& evt)
{
    std::vector<std::string> flags;
    for (const Comparison& c : Comparisons(evt.varCdt.value_or(""))) {
        // Only ">" counts as testing a flag's presence; tests of 往事 with other operators are
        // passed over.
        if (c.name == kFlags && c.op == ">") {
            flags.push_back(c.value);
        }
    }
    return flags;
}

std::vector<std::string> StoryMarks::Recorded(const EventTmpl& evt)
{
    return ListStatements(evt, kFlags, "+=");
}

std::vector<std::string> StoryMarks::Rearmed(const EventTmpl& evt)
{
    return ListStatements(evt, kFlags, "-=");
}

bool StoryMarks::Assigns(const EventTmpl& evt, const std::string& variable)
{
    for (const std::string& statement : Pieces(evt.changeVar.value_or(""), ";")) {
        // The value is not looked at, so a non-integer one counts too, unlike in AssignedValues.
        // "NAME+=" does not match.
        if (statement.starts_with(variable + "=")) {
            return true;
        }
    }
    return false;
}

std::string StoryMarks::LastTime(const std::string& text)
{
    static const std::string kLast = "最后一次";
    constexpr size_t kPhraseBytes = 6;  // two characters of three bytes
    const size_t at = text.find(kLast);
    if (at == std::string::npos) {
        return {};
    }
    // Only the first mention is read. When the text ends early the phrase is shorter, and it is
    // empty when nothing follows, just as when there is no mention.
    return text.substr(at + kLast.size(), kPhraseBytes);
}

std::set<int> StoryMarks::AllowedValues(const std::string& varCdt, const std::string& variable, int low,
                                        int high)
{
    // Starts from the full range and lets each comparison remove values, which fits "&&". With 0
    // to 4, ">=1" and "<4" leave {1, 2, 3}; contradicting comparisons leave an empty set.
    // Comparisons with a non-integer value are skipped.
    std::set<int> values;
    for (int value = low; value <= high; ++value) {
        values.insert(value);
    }
    for (const Comparison& c : Comparisons(varCdt)) {
        const std::optional<int> value = Integer(c.value);
        if (c.name == variable && value) {
            std::erase_if(values, [&](int v) { return !Passes(v, c.op, *value); });
        }
    }
    return values;
}

std::set<int> StoryMarks::AssignedValues(const std::string& changeVar, const std::string& variable)
{
    // Collects every integer assigned, not just the last: "临终=1;临终=0" gives {0, 1}, which holds
    // both the value SaysFarewell looks for and the one TakesFarewellBack does.
    std::set<int> values;
    const std::string prefix = variable + "=";
    for (const std::string& statement : Pieces(changeVar, ";")) {
        if (statement.starts_with(prefix)) {
            if (const std::optional<int> value = Integer(statement.substr(prefix.size()))) {
                values.insert(*value);
            }
        }
    }
    return values;
}

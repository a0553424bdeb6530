#include "tools/lotusreach-check/PeopleInTexts.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "config/tables/EventTmpl.h"

namespace {

// The pieces of `text` between the separators.
std::vector<std::string> Pieces(const std::string& text, const std::string& separator)
{
    std::vector<std::string> pieces;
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
    return true;
}

}  // namespace

const std::vector<PeopleInTexts::Person>& PeopleInTexts::People()
{
    static const std::vector<Person> people{
        {"父亲", false, {"父亲", "你爹", "父母", "爹娘"}},
        {"母亲", false, {"母亲", "你娘", "父母", "爹娘"}},
        {"道侣", true, {"你的道侣"}},
        {"师父", true, {"你的师父", "恩师"}},
        {"子女", false, {"{VAR_子女名}", "你的孩子", "儿女", "你的儿子", "你的女儿", "你的孙", "你的后人"}},
        {"知己", true, {"你的知己"}},
        {"仇敌", true, {"你的仇家", "你的仇敌"}},
        {"徒弟", true, {"你的徒弟"}},
    };
    return people;
}

std::vector<std::string> PeopleInTexts::Named(const std::string& text)
{
    std::vector<std::string> named;
    for (const Person& person : People()) {
        bool names = text.find("{VAR_" + person.name + "}") != std::string::npos;
        for (const std::string& phrase : person.phrases) {
            names = names || text.find(phrase) != std::string::npos;
        }
        if (names) {
            named.push_back(person.name);
        }
    }
    return named;
}

std::set<int> PeopleInTexts::AllowedStates(const std::string& varCdt, const std::string& person)
{
    std::set<int> states;
    for (int state = 0; state < kStates; ++state) {
        states.insert(state);
    }
    const std::string variable = StateVariable(person);
    for (const std::string& comparison : Pieces(varCdt, "&&")) {
        if (!comparison.starts_with(variable)) {
            continue;
        }
        const std::string rest = comparison.substr(variable.size());
        const size_t digits = rest.find_first_not_of("=<>");
        const std::optional<int> value =
            digits == std::string::npos ? std::nullopt : Integer(rest.substr(digits));
        if (digits == 0 || !value) {
            continue;
        }
        const std::string op = rest.substr(0, digits);
        std::erase_if(states, [&](int state) { return !Passes(state, op, *value); });
    }
    return states;
}

std::set<int> PeopleInTexts::AssignedStates(const config::export_::excel::EventTmpl& evt,
                                            const std::string& person)
{
    std::set<int> states;
    const std::string prefix = StateVariable(person) + "=";
    for (const std::string& statement : Pieces(evt.changeVar.value_or(""), ";")) {
        if (statement.starts_with(prefix)) {
            if (const std::optional<int> value = Integer(statement.substr(prefix.size()))) {
                states.insert(*value);
            }
        }
    }
    return states;
}

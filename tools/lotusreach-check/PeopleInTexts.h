#pragma once

#include <set>
#include <string>
#include <vector>

namespace config::export_::excel {
class EventTmpl;
}

// The recurring people of a life (parents, companion, master, children, bosom friend, enemy,
// disciple) as the event texts name them: through the person's variable ("{VAR_道侣}") or a
// kinship phrase ("你的孩子"). Each person has a state variable (the name and "态") that lasts:
// 0 never met, 1 met, 2 with you, 3 gone (parted, left home, settled), 4 dead. The checker proves
// from the conditions that a text only names someone in a state it may; the simulator counts
// the texts that named someone in another.
class PeopleInTexts {
public:
    // One kind of person: its name (also its variable's), and the phrases that name it.
    struct Person {
        std::string name;
        bool drawn;  // the name is a variable a life draws once (the parents' are drawn at birth)
        std::vector<std::string> phrases;
    };

    static constexpr int kNeverMet = 0;
    static constexpr int kDead = 4;
    static constexpr int kStates = 5;

    // Every kind of person.
    static const std::vector<Person>& People();
    // The state variable of `person`.
    static std::string StateVariable(const std::string& person) { return person + "态"; }
    // The variable that keeps the sex (1 male, 2 female) of the person a name variable holds:
    // "徒弟性" for 徒弟, "子女性" for 子女名 (the child's name beside the count 子女).
    static std::string SexVariable(const std::string& nameVariable)
    {
        const std::string suffix = "名";
        const bool named = nameVariable.ends_with(suffix);
        return nameVariable.substr(0, nameVariable.size() - (named ? suffix.size() : 0)) + "性";
    }
    // The people `text` names.
    static std::vector<std::string> Named(const std::string& text);
    // The states a condition text (comparisons joined by "&&") leaves `person`, all five
    // when it does not test the state variable.
    static std::set<int> AllowedStates(const std::string& varCdt, const std::string& person);
    // The states the statements of `evt` give `person` (empty when they do not set it).
    static std::set<int> AssignedStates(const config::export_::excel::EventTmpl& evt,
                                        const std::string& person);
    // Whether `states` holds only states in which the person has been met.
    static bool Met(const std::set<int>& states) { return !states.empty() && !states.contains(kNeverMet); }
};

/*
 * Finds which of a life's recurring people a text names by plain substring search, and tells which
 * states a row's condition leaves such a person or its statements give them. The state questions
 * go to StoryMarks with the person's state variable, so both classes read conditions and
 * statements the same way.
 */
#include "tools/lotusreach-check/PeopleInTexts.h"

#include "config/tables/EventTmpl.h"
#include "tools/lotusreach-check/StoryMarks.h"

const std::vector<PeopleInTexts::Person>& PeopleInTexts::People()
{
    // The order here is the order of the names Named returns. A phrase may stand under two
    // persons: "父母" makes a text name both 父亲 and 母亲.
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
        // The placeholder is built from the person's name, so 子女 lists "{VAR_子女名}" among its
        // phrases, as that variable is named differently.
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
    // The range is 0 to 4, so "道侣态>=2" leaves {2, 3, 4}.
    return StoryMarks::AllowedValues(varCdt, StateVariable(person), 0, kStates - 1);
}

std::set<int> PeopleInTexts::AssignedStates(const config::export_::excel::EventTmpl& evt,
                                            const std::string& person)
{
    return StoryMarks::AssignedValues(evt.changeVar.value_or(""), StateVariable(person));
}

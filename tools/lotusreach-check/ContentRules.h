#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace config::export_::excel {
class EventTmpl;
}

// The writing rules of the shipped content, checked over the loaded tables (events, triggers,
// variables, talents, the text table): every event with a text carries its age and realm band
// and its words agree with them; an event that records flags in 往事 tests one of them (it is
// one-time) unless only an option or a chain reaches it; what a life acquires is drawn once (a held variable
// is assigned only while it is still 无) and shown through its variable, never as a second draw; scratch
// variables are shown only by the events that set them or by what those lead to; prose prints no list;
// pronouns agree with the sex of the people a text names; reward summaries and talent descriptions use the
// attribute names of the text table; constant groups drawn from hold at least twelve values; a text names
// a recurring person only where its conditions (or those of everything leading to it) test the person's
// state, and a person is drawn once, never anew beside a name the player has just read; the story holds
// together: after a farewell sign of the end nothing but the end is told (and only the farewell's
// signs tell a last time), a breakthrough that takes the farewell back re-arms its signs, a realm's
// first is told in that realm's first years, an arc's stages come in order and none after its end,
// and a callback recalls a flag an event with a text records. Each problem goes to the reporter as
// "where", "what".
class ContentRules {
public:
    using Reporter = std::function<void(const std::string& where, const std::string& what)>;

    explicit ContentRules(Reporter reporter);

    // Runs every rule over the tables as they are loaded now.
    void Run();

    // The groups of a text's option links, in the order the text shows them, as the game reads
    // them.
    static std::vector<int> OptionGroups(const std::string& text);

private:
    using EventTmpl = config::export_::excel::EventTmpl;

    // ---- What the rules look at, gathered once.
    void Gather();
    // The constant keys the role's sect can be drawn from (sectDraws).
    void GatherSectDraws();
    // One comparison or statement cut into name, operator and value.
    struct Piece {
        std::string name, op, value;
    };
    static std::vector<Piece> Statements(const EventTmpl& evt);
    static std::vector<Piece> Comparisons(const EventTmpl& evt);

    // ---- The rules, per event with a text.
    void CheckBands(const EventTmpl& evt);
    void CheckFlags(const EventTmpl& evt);
    void CheckHeldVariables(const EventTmpl& evt);
    void CheckScratchVariables(const EventTmpl& evt);
    void CheckLists(const EventTmpl& evt);
    void CheckPronouns(const EventTmpl& evt);
    void CheckRewardNames(const EventTmpl& evt);
    void CheckPeople(const EventTmpl& evt);
    void CheckPersonDraws(const EventTmpl& evt);
    void CheckEnd(const EventTmpl& evt);
    void CheckFirsts(const EventTmpl& evt);
    void CheckArcs(const EventTmpl& evt);
    void CheckRecalls(const EventTmpl& evt);
    void CheckSectDraws(const EventTmpl& evt);
    void CheckTalentNames();
    void CheckConstantSizes();

    // The sexes a person variable or a name key can have in `evt` (1 male, 2 female), empty
    // when the text names no one of known sex.
    std::set<int> PersonSexes(const std::string& key, const EventTmpl& evt) const;
    void Problem(const EventTmpl& evt, const std::string& what);
    // Whether `evt` tests or sets the state of `person` so that it has been met, or every event
    // leading to it (when only chains and options do) does.
    bool PersonGuarded(const EventTmpl& evt, const std::string& person) const;
    // Whether `guards(evt)` holds, or holds for every event leading to `evt` when only chains and
    // options do.
    bool Guarded(const EventTmpl& evt, const std::function<bool(const EventTmpl&)>& guards, int depth) const;
    // Whether `evt`, or an event leading to it when only chains and options do, shows a drawn name.
    bool ShowsDrawnName(const EventTmpl& evt) const;

    Reporter reporter;
    // Variable name to its kind and initial value.
    std::map<std::string, std::pair<int, std::string>> variables;
    // Variables assigned from a name key ("randomRoleName_N") or another person variable: the
    // keys they take.
    std::map<std::string, std::set<std::string>> personKeys;
    // Groups a trigger row fires.
    std::set<int> triggered;
    // Group id to the events whose chain or options lead to it.
    std::map<int, std::vector<const EventTmpl*>> leadsTo;
    // The groups that hold a farewell sign of the end, and the flags their events record.
    std::set<int> endGroups;
    std::set<std::string> farewellFlags;
    // Arc to the stages its events set.
    std::map<std::string, std::set<int>> arcSteps;
    // The constant keys ("randomConstantValue_N") the role's sect is drawn from, directly or
    // through the variable an event draws and then copies into it.
    std::set<std::string> sectDraws;
    // The flags of 往事 that events with a text record.
    std::set<std::string> toldFlags;
    // The attribute names of the text table, by kind.
    std::map<int, std::string> attrNames;
};

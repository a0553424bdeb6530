#pragma once

#include <set>
#include <string>
#include <vector>

// Checks one folder of configuration files (the ten tables and the achievements, "GAMECFG.json",
// "textConfig.txt", "textFilter.txt") against the rules the game applies when it uses them, and collects
// every problem as one line "FILE: what". A problem is something the game would report as an error, refuse,
// or silently never do: a missing group, a record array of the wrong size, a statement or condition that does
// not parse the way it reads, a placeholder that stays as written, a trigger row that can never show an
// event. Loads the data through the game's own tables, so it replaces whatever those tables held.
class DataCheck {
public:
    // Checks the folder and returns the problems found, in file order (empty: no problem).
    std::vector<std::string> Run(const std::string& folder);

    // A one-line account of what the last Run looked at.
    std::string Summary() const;

private:
    // ---- Loading.
    bool LoadTables(const std::string& folder);
    void LoadTexts(const std::string& folder);

    // ---- Checks by file.
    void CheckRealms();
    void CheckSpiritRoots();
    void CheckTalents();
    void CheckVariables();
    void CheckNames();
    void CheckHeadImages();
    void CheckTriggers();
    void CheckEvents();
    void CheckReachability();
    // Chains and options that come back to a group they left: a press then never reaches the
    // year's end (a chain) or the player can choose in a circle for ever (options).
    void CheckLoops();
    void CheckTextTable();
    void CheckAchievements();

    // ---- The languages inside event rows.
    void CheckStatements(const std::string& where, const std::string& statements);
    void CheckCondition(const std::string& where, const std::string& condition);
    void CheckValueKey(const std::string& where, const std::string& value);
    void CheckText(const std::string& where, const std::string& text);
    void CheckPlaceholder(const std::string& where, const std::string& key);
    // A comparison of an achievement's condition over the life's facts.
    void CheckFactComparison(const std::string& where, const std::string& comparison, const std::string& name,
                             const std::string& value);

    // ---- Helpers.
    void Problem(const std::string& file, const std::string& what);
    void NeedGroup(int group, const std::string& where);
    int VarType(const std::string& name) const;  // -1 when no VarTmpl row has the name

    // ---- State of one run.
    std::vector<std::string> mProblems;
    std::set<int> mGroups;      // ids of the groups that have events
    std::set<int> mReferenced;  // groups named by a trigger, a chain or an option
    std::set<int> mConstantGroups;
    size_t mEventCount = 0;
    size_t mTriggerCount = 0;
    // While an achievement's condition is checked: its names are the life's facts as well as
    // the variables, and a yearly row reads the facts only.
    bool mFacts = false;
    bool mYearly = false;
};

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/tables/EventTmpl.h"
#include "tools/lotusreach-check/StoryMarks.h"
#include "tools/lotusreach-sim/DenseIntMap.h"

// The simulator's count of the lives whose story contradicts itself, watched as the lives are
// played: events shown after a farewell sign of the end (until a breakthrough takes the farewell
// back) and scenes told again after a "最后一次"; a realm's firsts shown when the realm is older
// than their cap (the realm's age kept here, from the realm the role has at each step); arc
// stages shown out of order or after the arc ended (the stage kept here, from the stage events
// shown); and callbacks with no setup (a flag recalled that no shown event recorded, a drawn
// person first named when the text already recalls them, or anyone first named at their loss).
// Its counts go into the continuity section of the statistics.
class StoryContinuity {
public:
    using EventTmpl = config::export_::excel::EventTmpl;

    // A year has passed; the role is `age` years old in `realm`.
    void OnYearPassed(int age, int realm);
    // `evt` was shown (before its statements ran) to a role of `age` in `realm`.
    void OnEventShown(const EventTmpl& evt, int age, int realm);
    // The life has ended: the next event begins another.
    void OnLifeEnded();

    // Writes the counts into the continuity section of a report.
    void Report(nlohmann::ordered_json& continuity) const;
    // Adds the counts of a continuity section written elsewhere.
    void AddReport(const nlohmann::json& continuity);
    // One line for a human reader.
    std::string Summary() const;

private:
    // What an event's data says, read once per event.
    struct Marks {
        bool farewell = false;
        bool takesBack = false;
        bool endSign = false;
        std::optional<int> firstYears;
        std::vector<StoryMarks::ArcStep> arcs;
        std::vector<std::string> recalled, recorded, rearmed;
        std::string lastTime;
        // The people its text names or it draws or meets, and those it names first only as a
        // callback may.
        std::vector<std::string> named;
        std::vector<std::string> recalledPeople;
    };
    const Marks& MarksOf(const EventTmpl& evt);
    // Whether a first naming of `person` by `evt` needs someone named before.
    static bool RecallsPerson(const EventTmpl& evt, const std::string& person, bool drawn);
    void CountEnd(const Marks& marks, const std::string& text);
    void CountFirst(const Marks& marks, int age, int realm);
    void CountArcs(const Marks& marks);
    void CountCallbacks(const Marks& marks);
    // Follows the realm: a new one was reached at `age`.
    void FollowRealm(int age, int realm);

    DenseIntMap<Marks> marks;
    // The groups that hold a farewell sign: their events are the signs of the end.
    std::optional<std::set<int>> endGroups;

    // ---- Counts over all lives.
    int64_t farewells = 0;
    int64_t shownAfterFarewell = 0;
    int64_t lastTimes = 0;
    int64_t lastTimeAgain = 0;
    int64_t firstsShown = 0;
    int64_t firstsLate = 0;
    // Arc to the stage events shown, and those shown out of order or after the arc ended.
    std::map<std::string, std::pair<int64_t, int64_t>> arcs;
    int64_t callbacks = 0;
    int64_t callbacksWithoutSetup = 0;

    // ---- The life being played.
    bool afterFarewell = false;
    std::vector<std::string> lastScenes;
    int lifeRealm = -1;
    int realmReached = 0;
    std::map<std::string, int> stages;
    std::unordered_set<std::string> recordedShown;
    std::set<std::string> introduced;
};

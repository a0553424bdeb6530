/*
 * Judges each shown event against the life played so far and adds to totals that run over all
 * lives. OnEventShown brings the realm up to date, fetches the event's marks from a cache, and
 * lets the counters compare them with the life's state before the event is added to it.
 * OnLifeEnded must come between two lives: it wipes that state, while totals and cached marks
 * stay. Report and AddReport share one JSON layout, so separate counts can be summed.
 */
#include "tools/lotusreach-sim/StoryContinuity.h"

#include <algorithm>
#include <sstream>

#include "tools/lotusreach-check/PeopleInTexts.h"

using config::export_::excel::EventTmpl;

namespace {

constexpr int kLost = 3;  // gone or dead: the states from here on

// A missing key counts as 0, and so does a section that is not an object; a value that is not a
// number makes get throw.
int64_t Get(const nlohmann::json& section, const char* key)
{
    return section.contains(key) ? section.at(key).get<int64_t>() : 0;
}

}  // namespace

void StoryContinuity::OnYearPassed(int age, int realm)
{
    FollowRealm(age, realm);
}

void StoryContinuity::OnEventShown(const EventTmpl& evt, int age, int realm)
{
    // Comes before the counting, because CountFirst measures the realm's age from realmReached.
    FollowRealm(age, realm);
    const Marks& m = MarksOf(evt);
    CountEnd(m, evt.desc.value_or(""));
    CountFirst(m, age, realm);
    CountArcs(m);
    CountCallbacks(m);
}

void StoryContinuity::OnLifeEnded()
{
    afterFarewell = false;
    lastScenes.clear();
    // FollowRealm takes a negative realm as a life not yet begun, so its next call sets
    // realmReached to 0 whatever the age.
    lifeRealm = -1;
    realmReached = 0;
    stages.clear();
    recordedShown.clear();
    introduced.clear();
}

void StoryContinuity::FollowRealm(int age, int realm)
{
    if (realm != lifeRealm) {
        // The realm a life begins in was reached at birth.
        realmReached = lifeRealm < 0 ? 0 : age;
        lifeRealm = realm;
    }
}

// Reads the marks on the first request for an id and answers from the cache afterwards, so the
// event table must be loaded before the first call.
const StoryContinuity::Marks& StoryContinuity::MarksOf(const EventTmpl& evt)
{
    if (!endGroups) {
        endGroups.emplace();
        for (const auto& row : EventTmpl::configs) {
            if (StoryMarks::SaysFarewell(*row)) {
                endGroups->insert(row->eventGroupId);
            }
        }
    }
    if (const Marks* known = marks.Find(evt.id)) {
        return *known;
    }
    Marks& m = marks[evt.id];
    const std::string text = evt.desc.value_or("");
    m.farewell = StoryMarks::SaysFarewell(evt);
    m.takesBack = StoryMarks::TakesFarewellBack(evt);
    // Judged by group: an event that says no farewell itself is still a sign of the end when
    // another row of its group says one.
    m.endSign = endGroups->contains(evt.eventGroupId);
    m.firstYears = StoryMarks::FirstYears(evt);
    m.arcs = StoryMarks::Arcs(evt);
    m.recalled = StoryMarks::Recalled(evt);
    m.recorded = StoryMarks::Recorded(evt);
    m.rearmed = StoryMarks::Rearmed(evt);
    m.lastTime = StoryMarks::LastTime(text);
    m.named = PeopleInTexts::Named(text);
    for (const PeopleInTexts::Person& person : PeopleInTexts::People()) {
        const std::set<int> sets = PeopleInTexts::AssignedStates(evt, person.name);
        if (StoryMarks::Assigns(evt, person.name) || sets.contains(1) || sets.contains(2)) {
            m.named.push_back(person.name);
        }
        const bool byName = text.find("{VAR_" + person.name + "}") != std::string::npos;
        if (byName && RecallsPerson(evt, person.name, person.drawn)) {
            m.recalledPeople.push_back(person.name);
        }
    }
    return m;
}

bool StoryContinuity::RecallsPerson(const EventTmpl& evt, const std::string& person, bool drawn)
{
    // An event that draws or meets the person introduces them.
    const std::set<int> sets = PeopleInTexts::AssignedStates(evt, person);
    if (StoryMarks::Assigns(evt, person) || sets.contains(1) || sets.contains(2)) {
        return false;
    }
    // The parents are there from birth: only their loss needs them named before.
    const std::set<int> allowed = PeopleInTexts::AllowedStates(evt.varCdt.value_or(""), person);
    // The sets are ordered, so a lowest state of kLost or more means every state in them is a
    // loss: {3, 4} qualifies, {0, 3} does not.
    const bool atLoss =
        (!sets.empty() && *sets.begin() >= kLost) || (!allowed.empty() && *allowed.begin() >= kLost);
    return drawn || atLoss;
}

void StoryContinuity::CountEnd(const Marks& m, const std::string& text)
{
    // The event that takes a farewell back is not itself counted as shown after it.
    if (m.takesBack) {
        afterFarewell = false;
        lastScenes.clear();
    } else if (afterFarewell && !m.endSign) {
        ++shownAfterFarewell;
    }
    if (m.farewell) {
        ++farewells;
        afterFarewell = true;
    }
    // Runs before the event's own scene is stored, so a text is not held against the scene it
    // adds. Each stored scene found adds one, so one text can count twice.
    for (const std::string& scene : lastScenes) {
        if (text.find(scene) != std::string::npos) {
            ++lastTimeAgain;
        }
    }
    if (!m.lastTime.empty()) {
        ++lastTimes;
        lastScenes.push_back(m.lastTime);
    }
}

void StoryContinuity::CountFirst(const Marks& m, int age, int realm)
{
    if (!m.firstYears) {
        return;
    }
    ++firstsShown;
    // A first exactly at the cap is in time: with the realm reached at 16 and a cap of 3, age 19
    // passes and age 20 is late.
    if (realm != lifeRealm || age - realmReached > *m.firstYears) {
        ++firstsLate;
    }
}

void StoryContinuity::CountArcs(const Marks& m)
{
    for (const StoryMarks::ArcStep& step : m.arcs) {
        auto& [shown, outOfOrder] = arcs[step.arc];
        ++shown;
        int& stage = stages[step.arc];
        if (!step.allowed.contains(stage)) {
            ++outOfOrder;
        }
        // The stage moves even after a step out of order, so later steps are judged from where the
        // story now stands: at stage 0, a step that allows only 1 and sets 2 counts once, and a
        // next step allowing 2 is in order.
        if (step.sets) {
            stage = *step.sets;
        }
    }
}

void StoryContinuity::CountCallbacks(const Marks& m)
{
    for (const std::string& flag : m.recalled) {
        ++callbacks;
        if (!recordedShown.contains(flag)) {
            ++callbacksWithoutSetup;
        }
    }
    // Unlike a flag, a person already introduced adds nothing to callbacks; one not introduced
    // adds to both counters.
    for (const std::string& person : m.recalledPeople) {
        if (!introduced.contains(person)) {
            ++callbacks;
            ++callbacksWithoutSetup;
        }
    }
    // Stored after the checks, so an event cannot be the setup of its own callback. Rearmed flags
    // go last: one both recorded and rearmed here ends up erased.
    introduced.insert(m.named.begin(), m.named.end());
    recordedShown.insert(m.recorded.begin(), m.recorded.end());
    for (const std::string& flag : m.rearmed) {
        recordedShown.erase(flag);
    }
}

void StoryContinuity::Report(nlohmann::ordered_json& continuity) const
{
    continuity["end"] = {{"farewells", farewells},
                         {"shownAfterFarewell", shownAfterFarewell},
                         {"lastTimes", lastTimes},
                         {"lastTimeAgain", lastTimeAgain}};
    continuity["realmFirsts"] = {{"shown", firstsShown}, {"late", firstsLate}};
    nlohmann::ordered_json byArc = nlohmann::ordered_json::object();
    for (const auto& [arc, counts] : arcs) {
        byArc[arc] = {{"shown", counts.first}, {"outOfOrder", counts.second}};
    }
    continuity["arcs"] = byArc;
    continuity["callbacks"] = {{"shown", callbacks}, {"withoutSetup", callbacksWithoutSetup}};
}

// Reads the keys Report writes, so both must change together; an arc not yet counted here starts
// from zero.
void StoryContinuity::AddReport(const nlohmann::json& continuity)
{
    const nlohmann::json empty = nlohmann::json::object();
    const auto section = [&](const char* key) -> const nlohmann::json& {
        return continuity.contains(key) ? continuity.at(key) : empty;
    };
    farewells += Get(section("end"), "farewells");
    shownAfterFarewell += Get(section("end"), "shownAfterFarewell");
    lastTimes += Get(section("end"), "lastTimes");
    lastTimeAgain += Get(section("end"), "lastTimeAgain");
    firstsShown += Get(section("realmFirsts"), "shown");
    firstsLate += Get(section("realmFirsts"), "late");
    for (const auto& [arc, counts] : section("arcs").items()) {
        arcs[arc].first += Get(counts, "shown");
        arcs[arc].second += Get(counts, "outOfOrder");
    }
    callbacks += Get(section("callbacks"), "shown");
    callbacksWithoutSetup += Get(section("callbacks"), "withoutSetup");
}

std::string StoryContinuity::Summary() const
{
    std::ostringstream out;
    out << "story out of order: after a farewell " << shownAfterFarewell << " (" << farewells
        << " farewells), a last time again " << lastTimeAgain << "/" << lastTimes << ", firsts late "
        << firstsLate << "/" << firstsShown << ", arcs";
    for (const auto& [arc, counts] : arcs) {
        out << " " << arc << " " << counts.second << "/" << counts.first;
    }
    out << ", callbacks without setup " << callbacksWithoutSetup << "/" << callbacks << "\n";
    return out.str();
}

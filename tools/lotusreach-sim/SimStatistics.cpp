/*
 * Turns the callbacks of a running game and its log lines into counters, and the counters into a
 * JSON report or a short text. Some state belongs to the life being played (the open year's
 * events, the pending option, the events already seen) and is folded into the totals by
 * OnYearPassed, OnEventShown and OnLifeEnded, so each life must be closed with OnLifeEnded before
 * the next begins. Report writes raw counts beside figures derived from them. AddReport reads back
 * just the raw counts, which lets reports of several processes be summed and the derived figures
 * worked out anew.
 */
#include "tools/lotusreach-sim/SimStatistics.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <type_traits>

#include "config/tables/Achievement.h"
#include "config/tables/EventTmpl.h"
#include "events/GameEventExecutor.h"
#include "events/GameEventHelper.h"
#include "role/GameData.h"
#include "tools/lotusreach-check/PeopleInTexts.h"

namespace {

// Serves the maps with a transparent comparator, whose string keys can be JSON keys as they are.
// Maps by int have another comparator type and go to the overload below.
template <typename Key>
nlohmann::ordered_json Histogram(const std::map<Key, int64_t, std::less<>>& counts)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, count] : counts) {
        out[key] = count;
    }
    return out;
}

// JSON object keys are strings, so the number is written as text; AddHistogram turns it back with
// std::stoi. The ordered object keeps the map's numeric order, with 9 before 10.
nlohmann::ordered_json Histogram(const std::map<int, int64_t>& counts)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, count] : counts) {
        out[std::to_string(key)] = count;
    }
    return out;
}

nlohmann::ordered_json Histogram(const DenseIntMap<int64_t>& counts)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    counts.ForEach([&](int key, int64_t count) { out[std::to_string(key)] = count; });
    return out;
}

nlohmann::ordered_json Histograms(const std::map<int, std::map<int, int64_t>>& counts)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, inner] : counts) {
        out[std::to_string(key)] = Histogram(inner);
    }
    return out;
}

// Adds the counts of a report's histogram (keys as written by Histogram) to `counts`.
template <class Counts>
void AddHistogram(Counts& counts, const nlohmann::json& histogram)
{
    for (const auto& [key, count] : histogram.items()) {
        if constexpr (std::is_same_v<typename Counts::key_type, std::string>) {
            counts[key] += count.template get<int64_t>();
        } else {
            counts[std::stoi(key)] += count.template get<int64_t>();
        }
    }
}

// Undoes Histograms: the outer key picks the inner map, made on first use, and AddHistogram sums
// into it.
template <class Counts>
void AddHistograms(std::map<int, Counts>& counts, const nlohmann::json& histograms)
{
    for (const auto& [key, inner] : histograms.items()) {
        AddHistogram(counts[std::stoi(key)], inner);
    }
}

// Reads the current role at the moment of the call, so a callback gets the age or realm the role
// has while the callback runs.
int RoleValue(AttrEntryShowType kind)
{
    return GameData::Instance().GetAttrValue(kind);
}

// Count-weighted mean of an integer histogram; 0 when it is empty.
double Mean(const std::map<int, int64_t>& counts)
{
    // For {10: 1, 20: 3} the sum is 70 over 4 counts, which gives 17.5.
    double sum = 0;
    int64_t n = 0;
    for (const auto& [key, count] : counts) {
        sum += static_cast<double>(key) * static_cast<double>(count);
        n += count;
    }
    return n == 0 ? 0.0 : sum / static_cast<double>(n);
}

}  // namespace

SimStatistics::SimStatistics()
{
    // The listener holds `this`, so the object must stay where it is (copying is deleted) and the
    // destructor must remove the listener before the counters go.
    listenerId = engine::Log::AddListener(
        [this](engine::LogLevel level, std::string_view text) { OnLog(level, text); });
}

SimStatistics::~SimStatistics()
{
    engine::Log::RemoveListener(listenerId);
}

void SimStatistics::OnTriggerFired(const TriggerTmpl& trigger)
{
    // The key is the row's index in the trigger table, not an id, so reports can be added together
    // only when they were made from the same tables.
    ++triggersFired[GameEventHelper::Instance().triggerIndex.RowIndex(&trigger)];
}

void SimStatistics::OnYearPassed()
{
    // Closes the year before, which is known to be complete only now: if it showed 2 events,
    // eventsPerYear[2] grows by one. A year without events counts under 0. Before a life's first
    // year the value is -1 and there is nothing to close; the last year is closed by OnLifeEnded.
    if (yearEvents >= 0) {
        ++eventsPerYear[yearEvents];
    }
    yearEvents = 0;
    ++years;
    ++yearsByAge[RoleValue(AttrEntryShowType::role_age)];
    story.OnYearPassed(RoleValue(AttrEntryShowType::role_age), RoleValue(AttrEntryShowType::role_realm));
}

void SimStatistics::OnQuietYear()
{
    ++quietYears;
    ++quietYearsByAge[RoleValue(AttrEntryShowType::role_age)];
}

void SimStatistics::OnOptionClicked(int group)
{
    ++optionPicks[group];
    // Held until OnEventShown credits the next event to this group. A second click before any
    // event replaces the first, and since 0 stands for none, a group numbered 0 would not be
    // followed.
    pendingOption = group;
}

void SimStatistics::OnEventShown(const EventTmpl& evt)
{
    ++eventsShown[evt.id];
    // Cleared after one use, so just the first event after a click counts as what it led to.
    if (pendingOption != 0) {
        ++optionFollows[pendingOption][evt.id];
        pendingOption = 0;
    }
    // Events shown before the first year belong to no year, but they still count as messages of
    // the life below.
    if (yearEvents >= 0) {
        ++yearEvents;
    }
    ++lifeMessages;
    // The insert fails when this life has shown the event already, which makes the message a
    // repeat. An event shown three times gives three messages and two repeats.
    if (!lifeEvents.insert(evt.id).second) {
        ++lifeRepeats;
    }
    CountPeople(evt);
    const GameData& role = GameData::Instance();
    const int age = role.GetAttrValue(AttrEntryShowType::role_age);
    const int realm = role.GetAttrValue(AttrEntryShowType::role_realm);
    // One showing is a band of a single age and realm; AddBand widens the stored band to take it
    // in.
    AddBand(evt.id, Band{age, age, realm, realm});
    story.OnEventShown(evt, age, realm);
}

void SimStatistics::CountPeople(const EventTmpl& evt)
{
    const GameVarContext& vars = GameData::Instance().GetVarContext();
    for (const NamedPerson& named : NamedPeople(evt)) {
        // The iterator leads straight to the person's count in peopleNamed, without a lookup by
        // name for each event shown.
        ++named.namedCount->second;
        // The observer sees the event before its statements run: the state it was drawn in.
        const GameVar* state = vars.GetVar(named.stateNameId);
        // A person whose state variable does not exist counts as out of state, just like one whose
        // state is not among the allowed ones.
        if (state == nullptr || !named.allowed.contains(state->IntValue())) {
            ++peopleOutOfState[named.namedCount->first];
        }
    }
}

const std::vector<SimStatistics::NamedPerson>& SimStatistics::NamedPeople(const EventTmpl& evt)
{
    // The tables do not change during a run: an event's text is read for people once.
    const bool known = namedPeople.contains(evt.id);
    // Indexing creates the entry, so `known` has to be taken first. An event that names nobody
    // keeps an empty list and is not read again either. The returned reference points into the
    // map, so use it before another event is looked up.
    std::vector<NamedPerson>& people = namedPeople[evt.id];
    if (known) {
        return people;
    }
    for (const std::string& person : PeopleInTexts::Named(evt.desc.value_or(""))) {
        NamedPerson named;
        // try_emplace leaves an existing count alone and yields its iterator either way. Iterators
        // of a std::map stay valid while other people are inserted, which is what lets NamedPerson
        // keep one; erasing from peopleNamed would break it.
        named.namedCount = peopleNamed.try_emplace(person, 0).first;
        named.stateNameId = GameVarContext::NameIds().Intern(PeopleInTexts::StateVariable(person));
        named.allowed = PeopleInTexts::AllowedStates(evt.varCdt.value_or(""), person);
        // All states allowed means the condition does not narrow this person's state. If the event
        // does not assign the state either, the text takes the person for granted, and the allowed
        // set shrinks to 1, 2 and 3.
        if (named.allowed.size() == PeopleInTexts::kStates &&
            PeopleInTexts::AssignedStates(evt, person).empty()) {
            named.allowed = {1, 2, 3};
        }
        people.push_back(std::move(named));
    }
    return people;
}

int SimStatistics::MedianShare(const std::map<int, int64_t>& shares)
{
    int64_t total = 0;
    for (const auto& [share, count] : shares) {
        total += count;
    }
    int64_t seen = 0;
    for (const auto& [share, count] : shares) {
        seen += count;
        // Returns the first share that brings the running count to at least half, so an even
        // number of lives gives the lower middle one. For {100: 1, 300: 1, 500: 2} the total is 4
        // and 300 is returned, as 2 * 2 >= 4.
        if (2 * seen >= total) {
            return share;
        }
    }
    return 0;
}

void SimStatistics::OnLifeEnded(int age, int realm, int optionsClicked, bool abandoned,
                                const std::vector<int>& talents)
{
    ++lives;
    ++optionsPerLife[optionsClicked];
    // A click that no event followed in this life must not be credited to the first event of the
    // next.
    pendingOption = 0;
    // Needs lifeMessages above zero for the division below, and has to run before the life's
    // counters are reset.
    if (!abandoned && lifeMessages > 0) {
        int band = 0;
        // The bounds rise, so the last one not above the age stays: an age of 250 passes 0, 100
        // and 200 and lands in band 200.
        for (const int from : kLifeSpanBands) {
            band = age >= from ? from : band;
        }
        // Integer per mille, rounded down: 3 repeats in 40 messages give 75, and 1 in 3 gives 333.
        ++repeatShares[band][static_cast<int>(lifeRepeats * 1000 / lifeMessages)];
    }
    if (yearEvents >= 0) {
        ++eventsPerYear[yearEvents];
    }
    // Puts the year counter back to "before the first year", so that the next life's first
    // OnYearPassed closes nothing.
    yearEvents = -1;
    lifeEvents.clear();
    story.OnLifeEnded();
    lifeMessages = 0;
    lifeRepeats = 0;
    // The per-life state is already reset at this point, so the early return leaves nothing
    // behind. An abandoned life still counts in `lives`, the options per life and the events per
    // year, but not among the death ages, realms, talents or repeat shares.
    if (abandoned) {
        ++abandonedLives;
        return;
    }
    ++deathAges[age];
    ++realms[realm];
    for (const int talent : talents) {
        ++talentRealms[talent][realm];
    }
}

void SimStatistics::OnAchievementsMet(const std::vector<int32_t>& ids)
{
    for (const int32_t id : ids) {
        ++achievementsMet[id];
    }
}

void SimStatistics::AddBand(int id, const Band& band)
{
    // Has to be asked before operator[] creates the entry: a fresh zeroed band would pull the
    // minimum age and realm down to 0. With an entry of ages 10 to 20, a showing at 35 gives 10 to
    // 35.
    const bool added = !eventBands.contains(id);
    Band& ours = eventBands[id];
    ours = added ? band
                 : Band{std::min(ours.minAge, band.minAge), std::max(ours.maxAge, band.maxAge),
                        std::min(ours.minRealm, band.minRealm), std::max(ours.maxRealm, band.maxRealm)};
}

void SimStatistics::OnLog(engine::LogLevel level, std::string_view text)
{
    if (level == engine::LogLevel::Info) {
        return;
    }
    // Info has been dropped above, so whatever is not an error counts as a warning.
    auto& counts = level == engine::LogLevel::Error ? errors : warnings;
    // The transparent comparator lets the map be searched with the string_view, so a std::string
    // is built only the first time a text appears.
    auto it = counts.find(text);
    if (it == counts.end()) {
        counts.emplace(std::string(text), 1);
    } else {
        ++it->second;
    }
}

// Builds the whole document from the counters without changing them, so it may be called more than
// once. A year still open is missing from eventsPerYear until OnYearPassed or OnLifeEnded closes
// it.
nlohmann::ordered_json SimStatistics::Report() const
{
    nlohmann::ordered_json eventsNeverShown = nlohmann::ordered_json::array();
    nlohmann::ordered_json silentEventsNeverRun = nlohmann::ordered_json::array();
    for (const auto& evt : config::export_::excel::EventTmpl::configs) {
        // Silent and shown events are counted by different callbacks, so each table row is checked
        // against the counter that fits its kind.
        const bool silent = GameEventExecutor::IsSilent(*evt);
        if (!silent && !eventsShown.contains(evt->id)) {
            eventsNeverShown.push_back(evt->id);
        } else if (silent && !eventsSilent.contains(evt->id)) {
            silentEventsNeverRun.push_back(evt->id);
        }
    }
    nlohmann::ordered_json report;
    report["lives"] = lives;
    report["abandonedLives"] = abandonedLives;
    report["years"] = years;
    report["presses"] = presses;
    report["quietYears"] = quietYears;
    report["quietYearShare"] =
        years == 0 ? 0.0 : static_cast<double>(quietYears) / static_cast<double>(years);
    report["eventsShown"] = Histogram(eventsShown);
    report["silentEventsRun"] = Histogram(eventsSilent);
    // Event id to [youngest age, oldest age, lowest realm, highest realm] of its showings.
    nlohmann::ordered_json bands = nlohmann::ordered_json::object();
    // The order of the four numbers matters: AddReport reads them back by position.
    eventBands.ForEach([&](int id, const Band& band) {
        bands[std::to_string(id)] = {band.minAge, band.maxAge, band.minRealm, band.maxRealm};
    });
    report["eventBands"] = bands;
    report["triggersFired"] = Histogram(triggersFired);
    report["eventsNeverShown"] = eventsNeverShown;
    report["silentEventsNeverRun"] = silentEventsNeverRun;
    report["deathAges"] = Histogram(deathAges);
    report["realms"] = Histogram(realms);
    report["meritsPerLife"] = Histogram(meritsPerLife);
    report["optionsClickedPerLife"] = Histogram(optionsPerLife);
    report["yearsByAge"] = Histogram(yearsByAge);
    report["quietYearsByAge"] = Histogram(quietYearsByAge);
    // Events shown in a year to the years that showed so many.
    report["eventsPerYear"] = Histogram(eventsPerYear);
    report["optionPicks"] = Histogram(optionPicks);
    // Option group to {event id shown right after the click: count}.
    report["optionFollows"] = Histograms(optionFollows);
    // Talent id to {realm reached by the lives that ended holding it: count}.
    report["talentRealms"] = Histograms(talentRealms);
    // For each kind of person: the texts that named one, and those that named one who was not in
    // the state the text needs; the median repeat share of the lives by life span, and the raw
    // shares (band lower bound to {share per mille: lives}).
    nlohmann::ordered_json continuity;
    nlohmann::ordered_json people = nlohmann::ordered_json::object();
    for (const auto& [person, named] : peopleNamed) {
        const auto out = peopleOutOfState.find(person);
        people[person] = {{"named", named}, {"outOfState", out == peopleOutOfState.end() ? 0 : out->second}};
    }
    continuity["people"] = people;
    nlohmann::ordered_json medians = nlohmann::ordered_json::object();
    for (const auto& [band, shares] : repeatShares) {
        int64_t count = 0;
        for (const auto& [share, n] : shares) {
            count += n;
        }
        // The share is kept per mille, so dividing by 1000 gives a fraction: 75 becomes 0.075.
        // AddReport ignores these medians, because medians cannot be summed, and uses the raw
        // shares instead.
        medians[std::to_string(band)] = {{"lives", count},
                                         {"medianRepeatShare", MedianShare(shares) / 1000.0}};
    }
    continuity["repeatShareByLifeSpan"] = medians;
    continuity["repeatShares"] = Histograms(repeatShares);
    // The story writes its own part into the same object, so this must come before `continuity` is
    // copied into the report.
    story.Report(continuity);
    report["continuity"] = continuity;
    // Achievement id to the lives that met it, and the same per 10,000 lives.
    report["achievementsMet"] = Histogram(achievementsMet);
    nlohmann::ordered_json per10000 = nlohmann::ordered_json::object();
    // Goes through the table rather than the counters, so achievements nobody met are listed with
    // 0. An achievement met by 3 of 2000 lives gives 15; abandoned lives are part of the divisor.
    for (const auto& row : config::export_::excel::Achievement::configs) {
        const auto found = achievementsMet.find(row->id);
        const int64_t met = found == achievementsMet.end() ? 0 : found->second;
        per10000[std::to_string(row->id)] =
            lives == 0 ? 0.0 : 10000.0 * static_cast<double>(met) / static_cast<double>(lives);
    }
    report["achievementsPer10000Lives"] = per10000;
    report["errors"] = Histogram(errors);
    report["warnings"] = Histogram(warnings);
    return report;
}

// Sums a Report into these counters, so its keys must match the ones written there. Shares,
// medians, rates and the never-shown lists are skipped, as the next Report derives them from the
// sums. A missing key makes at() throw, and what was added before it stays added.
void SimStatistics::AddReport(const nlohmann::json& report)
{
    lives += report.at("lives").get<int64_t>();
    abandonedLives += report.at("abandonedLives").get<int64_t>();
    years += report.at("years").get<int64_t>();
    presses += report.at("presses").get<int64_t>();
    quietYears += report.at("quietYears").get<int64_t>();
    AddHistogram(eventsShown, report.at("eventsShown"));
    AddHistogram(eventsSilent, report.at("silentEventsRun"));
    for (const auto& [key, band] : report.at("eventBands").items()) {
        // Bands are merged by minimum and maximum rather than summed, so the order in which
        // reports are added does not matter.
        AddBand(std::stoi(key),
                Band{band[0].get<int>(), band[1].get<int>(), band[2].get<int>(), band[3].get<int>()});
    }
    AddHistogram(triggersFired, report.at("triggersFired"));
    AddHistogram(deathAges, report.at("deathAges"));
    AddHistogram(realms, report.at("realms"));
    AddHistogram(meritsPerLife, report.at("meritsPerLife"));
    AddHistogram(optionsPerLife, report.at("optionsClickedPerLife"));
    AddHistogram(yearsByAge, report.at("yearsByAge"));
    AddHistogram(quietYearsByAge, report.at("quietYearsByAge"));
    AddHistogram(eventsPerYear, report.at("eventsPerYear"));
    AddHistogram(optionPicks, report.at("optionPicks"));
    AddHistograms(optionFollows, report.at("optionFollows"));
    AddHistograms(talentRealms, report.at("talentRealms"));
    const nlohmann::json& continuity = report.at("continuity");
    for (const auto& [person, counts] : continuity.at("people").items()) {
        peopleNamed[person] += counts.at("named").get<int64_t>();
        peopleOutOfState[person] += counts.at("outOfState").get<int64_t>();
    }
    AddHistograms(repeatShares, continuity.at("repeatShares"));
    story.AddReport(continuity);
    AddHistogram(achievementsMet, report.at("achievementsMet"));
    AddHistogram(errors, report.at("errors"));
    AddHistogram(warnings, report.at("warnings"));
}

std::string SimStatistics::Summary() const
{
    // The maps hold one entry per distinct text, so the number of lines is the sum of the counts,
    // while size() gives the distinct texts.
    int64_t errorLines = 0;
    for (const auto& [text, count] : errors) {
        errorLines += count;
    }
    int64_t warningLines = 0;
    for (const auto& [text, count] : warnings) {
        warningLines += count;
    }
    std::ostringstream out;
    out << "lives " << lives << " (abandoned " << abandonedLives << "), years " << years << ", presses "
        << presses << "\n";
    out << "quiet years " << quietYears << " ("
        << (years == 0 ? 0.0 : 100.0 * static_cast<double>(quietYears) / static_cast<double>(years))
        << "%)\n";
    out << "mean death age " << Mean(deathAges) << ", mean realm " << Mean(realms)
        << ", mean merits per life " << Mean(meritsPerLife) << "\n";
    out << "distinct events shown " << eventsShown.size() << ", trigger rows fired " << triggersFired.size()
        << "\n";
    out << "people named out of state:";
    for (const auto& [person, named] : peopleNamed) {
        const auto it = peopleOutOfState.find(person);
        // Printed as out of state over named, so "2/50" means 2 of 50 mentions.
        out << " " << person << " " << (it == peopleOutOfState.end() ? 0 : it->second) << "/" << named;
    }
    out << "\nmedian repeat share by life span:";
    for (const auto& [band, shares] : repeatShares) {
        // Per mille divided by 10 is a percentage: 75 prints as 7.5%, where the report holds the
        // fraction 0.075.
        out << " " << band << "+ " << MedianShare(shares) / 10.0 << "%";
    }
    out << "\n" << story.Summary();
    out << "error lines " << errorLines << " (" << errors.size() << " distinct), warning lines "
        << warningLines << " (" << warnings.size() << " distinct)\n";
    return out.str();
}

#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/Log.h"
#include "events/GameEventObserver.h"
#include "tools/lotusreach-sim/DenseIntMap.h"
#include "tools/lotusreach-sim/StoryContinuity.h"

// What the simulator counts over all the lives it plays: lives, years and presses; how often
// each event was shown and each trigger row fired; the years and quiet years by age; how lives
// ended (age, realm, merits earned, options clicked, the talents held against the realm
// reached); how many events the years showed; which options were clicked and which event each led to; the
// ages and realms at which each event was shown; and the error and warning log lines by text. The report is
// JSON, and reports of lives played elsewhere (by worker processes) can be added in.
class SimStatistics : public GameEventObserver {
public:
    // Counts log lines from now on, until destroyed.
    SimStatistics();
    ~SimStatistics() override;
    SimStatistics(const SimStatistics&) = delete;
    SimStatistics& operator=(const SimStatistics&) = delete;

    void OnYearPassed() override;
    void OnTriggerFired(const TriggerTmpl& trigger) override;
    void OnEventShown(const EventTmpl& evt) override;
    void OnEventSilent(const EventTmpl& evt) override { ++eventsSilent[evt.id]; }
    void OnQuietYear() override;

    // One player action (a next-year press or an option click).
    void OnPress() { ++presses; }
    // The option link of group `group` was clicked; the next event shown is what it led to.
    void OnOptionClicked(int group);
    // A life has ended (or was abandoned) with these values and these talents held.
    void OnLifeEnded(int age, int realm, int optionsClicked, bool abandoned, const std::vector<int>& talents);
    // What an ended (not abandoned) life earned; told where the run knows its merit total,
    // which for a life played by a worker is after the lives before it.
    void OnLifeMerits(int merits) { ++meritsPerLife[merits]; }

    // The achievements an ended life met (whether unlocked before or not).
    void OnAchievementsMet(const std::vector<int32_t>& ids);

    // The report as JSON.
    nlohmann::ordered_json Report() const;
    // Adds the counts of a report made elsewhere (the same data).
    void AddReport(const nlohmann::json& report);
    // A few lines for a human reader.
    std::string Summary() const;

    // The life-span bands of the repeat shares: their lower bounds in years.
    static constexpr int kLifeSpanBands[] = {0, 100, 200, 500};

private:
    struct Band;
    void OnLog(engine::LogLevel level, std::string_view text);
    // Widens the band of event `id` to take in `band`.
    void AddBand(int id, const Band& band);
    // Counts the recurring people `evt` names, and those not in a state its conditions allow; a
    // text that neither tests nor sets a person's state needs one met and alive.
    void CountPeople(const EventTmpl& evt);
    // A person an event's text names: where its count is, the number of its state variable's
    // name and the states the event's condition lets it be drawn in.
    struct NamedPerson {
        std::map<std::string, int64_t, std::less<>>::iterator namedCount;
        int32_t stateNameId;
        std::set<int> allowed;
    };
    // The people the text of `evt` names, read once per event.
    const std::vector<NamedPerson>& NamedPeople(const EventTmpl& evt);
    // The median repeat share (per mille) of the lives of one band; 0 without lives.
    static int MedianShare(const std::map<int, int64_t>& shares);

    int64_t lives = 0;
    int64_t abandonedLives = 0;
    int64_t years = 0;
    int64_t presses = 0;
    int64_t quietYears = 0;
    // Counted many times a year: by event id, trigger row and age in vectors.
    DenseIntMap<int64_t> eventsShown;
    DenseIntMap<int64_t> eventsSilent;
    // The youngest and oldest age and the lowest and highest realm at which an event was shown.
    struct Band {
        int minAge, maxAge, minRealm, maxRealm;
    };
    DenseIntMap<Band> eventBands;
    DenseIntMap<int64_t> triggersFired;
    std::map<int, int64_t> deathAges;
    std::map<int, int64_t> realms;
    std::map<int, int64_t> meritsPerLife;
    std::map<int, int64_t> optionsPerLife;
    DenseIntMap<int64_t> yearsByAge;
    DenseIntMap<int64_t> quietYearsByAge;
    // Events shown in a year to the years that showed so many; the year being played counts
    // its events here (-1 before a life's first year).
    std::map<int, int64_t> eventsPerYear;
    int yearEvents = -1;
    std::map<int, int64_t> optionPicks;
    // Option group to the events shown right after it was clicked, with their counts.
    std::map<int, std::map<int, int64_t>> optionFollows;
    // Talent id to the realms reached by the lives that ended holding it.
    std::map<int, std::map<int, int64_t>> talentRealms;
    // The option clicked last, until the next event shows; 0 for none.
    int pendingOption = 0;
    // ---- Continuity.
    // Kind of person to the texts that named one, and to those that named one out of state.
    std::map<std::string, int64_t, std::less<>> peopleNamed;
    std::map<std::string, int64_t, std::less<>> peopleOutOfState;
    // Event id to the people its text names.
    DenseIntMap<std::vector<NamedPerson>> namedPeople;
    // The story of each life: its end, its realms' firsts, its arcs and its callbacks.
    StoryContinuity story;
    // Band of life span (its lower bound) to {repeat share per mille: lives}.
    std::map<int, std::map<int, int64_t>> repeatShares;
    // The life being played: the events it has shown, its messages and the repeats among them.
    std::unordered_set<int> lifeEvents;
    int64_t lifeMessages = 0;
    int64_t lifeRepeats = 0;
    // Achievement id to the lives that met it.
    std::map<int, int64_t> achievementsMet;
    std::map<std::string, int64_t, std::less<>> errors;
    std::map<std::string, int64_t, std::less<>> warnings;
    int listenerId = 0;
};

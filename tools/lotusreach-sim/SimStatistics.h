#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/services/Log.h"
#include "events/GameEventObserver.h"

// What the simulator counts over all the lives it plays: lives, years and presses; how often
// each event was shown and each trigger row fired; the quiet years; how lives ended (age,
// realm, merits earned, options clicked); the ages and realms at which each event was shown;
// and the error and warning log lines by text.
class SimStatistics : public GameEventObserver {
public:
    // Counts log lines from now on, until destroyed.
    SimStatistics();
    ~SimStatistics() override;
    SimStatistics(const SimStatistics&) = delete;
    SimStatistics& operator=(const SimStatistics&) = delete;

    void OnYearPassed() override { ++years; }
    void OnTriggerFired(const TriggerTmpl& trigger) override;
    void OnEventShown(const EventTmpl& evt) override;
    void OnEventSilent(const EventTmpl& evt) override { ++eventsSilent[evt.id]; }
    void OnQuietYear() override { ++quietYears; }

    // One player action (a next-year press or an option click).
    void OnPress() { ++presses; }
    // A life has ended (or was abandoned) with these values.
    void OnLifeEnded(int age, int realm, int merits, int optionsClicked, bool abandoned);

    // The report as JSON.
    nlohmann::ordered_json Report() const;
    // A few lines for a human reader.
    std::string Summary() const;

private:
    void OnLog(engine::LogLevel level, std::string_view text);

    int64_t lives = 0;
    int64_t abandonedLives = 0;
    int64_t years = 0;
    int64_t presses = 0;
    int64_t quietYears = 0;
    std::unordered_map<int, int64_t> eventsShown;
    std::unordered_map<int, int64_t> eventsSilent;
    // The youngest and oldest age and the lowest and highest realm at which an event was shown.
    struct Band {
        int minAge, maxAge, minRealm, maxRealm;
    };
    std::unordered_map<int, Band> eventBands;
    std::unordered_map<int, int64_t> triggersFired;
    std::map<int, int64_t> deathAges;
    std::map<int, int64_t> realms;
    std::map<int, int64_t> meritsPerLife;
    std::map<int, int64_t> optionsPerLife;
    std::map<std::string, int64_t, std::less<>> errors;
    std::map<std::string, int64_t, std::less<>> warnings;
    int listenerId = 0;
};

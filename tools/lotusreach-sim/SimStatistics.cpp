#include "tools/lotusreach-sim/SimStatistics.h"

#include <algorithm>
#include <sstream>

#include "config/tables/EventTmpl.h"
#include "events/GameEventExecutor.h"
#include "events/GameEventHelper.h"
#include "role/GameData.h"

namespace {

template <typename Key>
nlohmann::ordered_json Histogram(const std::map<Key, int64_t, std::less<>>& counts)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, count] : counts) {
        out[key] = count;
    }
    return out;
}

nlohmann::ordered_json Histogram(const std::map<int, int64_t>& counts)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, count] : counts) {
        out[std::to_string(key)] = count;
    }
    return out;
}

nlohmann::ordered_json Histogram(const std::unordered_map<int, int64_t>& counts)
{
    return Histogram(std::map<int, int64_t>(counts.begin(), counts.end()));
}

// Count-weighted mean of an integer histogram; 0 when it is empty.
double Mean(const std::map<int, int64_t>& counts)
{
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
    listenerId = engine::Log::AddListener([this](engine::LogLevel level, std::string_view text) { OnLog(level, text); });
}

SimStatistics::~SimStatistics()
{
    engine::Log::RemoveListener(listenerId);
}

void SimStatistics::OnTriggerFired(const TriggerTmpl& trigger)
{
    ++triggersFired[GameEventHelper::Instance().triggerIndex.RowIndex(&trigger)];
}

void SimStatistics::OnEventShown(const EventTmpl& evt)
{
    ++eventsShown[evt.id];
    const GameData& role = GameData::Instance();
    const int age = role.GetAttrValue(AttrEntryShowType::role_age);
    const int realm = role.GetAttrValue(AttrEntryShowType::role_realm);
    const auto [it, added] = eventBands.try_emplace(evt.id, Band{age, age, realm, realm});
    if (!added) {
        Band& band = it->second;
        band = Band{std::min(band.minAge, age), std::max(band.maxAge, age), std::min(band.minRealm, realm),
                    std::max(band.maxRealm, realm)};
    }
}

void SimStatistics::OnLifeEnded(int age, int realm, int merits, int optionsClicked, bool abandoned)
{
    ++lives;
    ++optionsPerLife[optionsClicked];
    if (abandoned) {
        ++abandonedLives;
        return;
    }
    ++deathAges[age];
    ++realms[realm];
    ++meritsPerLife[merits];
}

void SimStatistics::OnLog(engine::LogLevel level, std::string_view text)
{
    if (level == engine::LogLevel::Info) {
        return;
    }
    auto& counts = level == engine::LogLevel::Error ? errors : warnings;
    auto it = counts.find(text);
    if (it == counts.end()) {
        counts.emplace(std::string(text), 1);
    } else {
        ++it->second;
    }
}

nlohmann::ordered_json SimStatistics::Report() const
{
    nlohmann::ordered_json eventsNeverShown = nlohmann::ordered_json::array();
    nlohmann::ordered_json silentEventsNeverRun = nlohmann::ordered_json::array();
    for (const auto& evt : config::export_::excel::EventTmpl::configs) {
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
    report["quietYearShare"] = years == 0 ? 0.0 : static_cast<double>(quietYears) / static_cast<double>(years);
    report["eventsShown"] = Histogram(eventsShown);
    report["silentEventsRun"] = Histogram(eventsSilent);
    // Event id to [youngest age, oldest age, lowest realm, highest realm] of its showings.
    nlohmann::ordered_json bands = nlohmann::ordered_json::object();
    for (const auto& [id, band] : std::map<int, Band>(eventBands.begin(), eventBands.end())) {
        bands[std::to_string(id)] = {band.minAge, band.maxAge, band.minRealm, band.maxRealm};
    }
    report["eventBands"] = bands;
    report["triggersFired"] = Histogram(triggersFired);
    report["eventsNeverShown"] = eventsNeverShown;
    report["silentEventsNeverRun"] = silentEventsNeverRun;
    report["deathAges"] = Histogram(deathAges);
    report["realms"] = Histogram(realms);
    report["meritsPerLife"] = Histogram(meritsPerLife);
    report["optionsClickedPerLife"] = Histogram(optionsPerLife);
    report["errors"] = Histogram(errors);
    report["warnings"] = Histogram(warnings);
    return report;
}

std::string SimStatistics::Summary() const
{
    int64_t errorLines = 0;
    for (const auto& [text, count] : errors) {
        errorLines += count;
    }
    int64_t warningLines = 0;
    for (const auto& [text, count] : warnings) {
        warningLines += count;
    }
    std::ostringstream out;
    out << "lives " << lives << " (abandoned " << abandonedLives << "), years " << years << ", presses " << presses
        << "\n";
    out << "quiet years " << quietYears << " ("
        << (years == 0 ? 0.0 : 100.0 * static_cast<double>(quietYears) / static_cast<double>(years)) << "%)\n";
    out << "mean death age " << Mean(deathAges) << ", mean realm " << Mean(realms) << ", mean merits per life "
        << Mean(meritsPerLife) << "\n";
    out << "distinct events shown " << eventsShown.size() << ", trigger rows fired " << triggersFired.size() << "\n";
    out << "error lines " << errorLines << " (" << errors.size() << " distinct), warning lines " << warningLines
        << " (" << warnings.size() << " distinct)\n";
    return out.str();
}

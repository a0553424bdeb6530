#pragma once

#include <string>

#include <nlohmann/json.hpp>

// The life-statistics report for designers as one self-contained HTML page: no script, no
// file or address outside it, charts drawn as inline SVG. Charts: the realms lives ended in,
// the ages they ended at, the share of quiet years by age, the events shown most and least,
// the options clicked and what followed them, the merits earned per life, and the realm
// reached by the lives that held each talent; a small table of the same numbers under each.
// Every bar carries its number as data-key / data-value, so the page can be checked against
// the statistics it was drawn from. Names come from the configuration in force (realms,
// talents, events).
class HtmlReport {
public:
    // The page for a statistics report (what SimStatistics::Report gives).
    static std::string Render(const nlohmann::ordered_json& report);
};

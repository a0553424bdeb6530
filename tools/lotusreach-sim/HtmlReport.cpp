/*
 * Builds one HTML page, with its CSS and SVG charts inline, out of the JSON report on a batch of
 * simulated lives. Each section function reads its histograms from the report, shapes them into
 * bars and table rows, and passes both to a chart helper, the table helper and the section
 * wrapper, which return markup as strings. Escaping happens inside those helpers, so section code
 * hands them raw text and must not escape it first. Ids become names through the static config
 * tables. Nothing here keeps state between calls, so the page depends only on the report and those
 * tables.
 */
#include "tools/lotusreach-sim/HtmlReport.h"
#include "tools/lotusreach-sim/SimStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "config/tables/Achievement.h"
#include "config/tables/EventTmpl.h"
#include "config/tables/RoleState.h"
#include "config/tables/RoleTalent.h"
#include "engine/text/RichTextMarkup.h"
#include "engine/text/Utf8.h"

using config::export_::excel::EventTmpl;
using config::export_::excel::RoleState;
using config::export_::excel::RoleTalent;

namespace {

// One bar of a chart: what it stands for, its number, and the text shown for it.
struct Bar {
    // Shown under a column or to the left of a row, and again in the tooltip.
    std::string label;
    // Goes into the `data-key` attribute, so a bar can be identified even when two labels read the
    // same: a realm or event id, the start of a bin, or a text key.
    std::string key;
    // In the unit of the axis. Charts drawn as percentages expect a fraction here, 0.25 for 25%.
    double value = 0;
    // Already formatted by the caller, so it can say more than `value` does, such as the number of
    // lives behind a median.
    std::string valueText;
};

std::string Escape(std::string_view text)
{
    std::string out;
    // Going byte by byte is sound in UTF-8, since the bytes of a multi-byte character are all 0x80
    // or above and cannot match one of these ASCII cases. The apostrophe passes unchanged, so
    // attributes built from this text have to stand in double quotes, as they do throughout the
    // page.
    for (const char c : engine::Utf8::Sanitize(text)) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Number(double value, int decimals = 0)
{
    // snprintf cuts an overlong number to the buffer instead of writing past it. The precision is
    // passed as an argument: 3.14159 with one decimal gives "3.1".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// Takes a fraction, not a percentage: 0.1234 becomes "12.3%".
std::string Percent(double share)
{
    return Number(share * 100.0, 1) + "%";
}

// An integer histogram of the report ({"key": count}) as ordered pairs.
std::map<int, int64_t> Counts(const nlohmann::ordered_json& histogram)
{
    std::map<int, int64_t> counts;
    for (const auto& [key, count] : histogram.items()) {
        // JSON keys are strings; as integers they sort by value, 2 before 10, which the charts and
        // bins rely on. Adding instead of assigning merges two spellings of one number, such as
        // "7" and "07". A key that does not start with a number makes `stoi` throw.
        counts[std::stoi(key)] += count.get<int64_t>();
    }
    return counts;
}

// Gives 0 for an empty histogram, so callers that divide by it raise it to at least 1 or test it
// first.
int64_t Total(const std::map<int, int64_t>& counts)
{
    int64_t total = 0;
    for (const auto& [key, count] : counts) {
        total += count;
    }
    return total;
}

// Counts gathered into bins of `width` starting at multiples of it.
std::map<int, int64_t> Bins(const std::map<int, int64_t>& counts, int width)
{
    // Bins come into being only when a key falls into them, so an empty stretch of the range
    // leaves no zero column in the chart.
    std::map<int, int64_t> bins;
    for (const auto& [key, count] : counts) {
        // Flooring keeps negative keys in the right bin: with width 5, key -3 goes to -5, where
        // integer division would put it at 0 among the positive keys. Key 37 goes to 35.
        bins[static_cast<int>(std::floor(static_cast<double>(key) / width)) * width] += count;
    }
    return bins;
}

// A bin width that gives at most `most` bins over the keys' range: 1, 2, 5, 10, 20, 50, ...
int BinWidth(const std::map<int, int64_t>& counts, int most)
{
    // An empty map has no first or last key to read below.
    if (counts.empty()) {
        return 1;
    }
    // Both ends count, so keys 3 to 97 span 95. With `most` at 20, widths 1 and 2 give 95 and
    // 47.5, both too many; width 5 gives 19 and is taken. Being a double, the span also keeps the
    // division below from dropping the fraction.
    const double span = counts.rbegin()->first - counts.begin()->first + 1;
    // The loop has no bound of its own and ends because the width keeps growing, which needs
    // `most` to be at least 1.
    for (int scale = 1;; scale *= 10) {
        for (const int step : {1, 2, 5}) {
            if (span / (step * scale) <= most) {
                return step * scale;
            }
        }
    }
}

std::string BinLabel(int start, int width)
{
    // The end shown is inclusive: start 20 with width 5 reads 20 to 24. A bin of width 1 is just
    // its number.
    return width == 1 ? std::to_string(start)
                      : std::to_string(start) + "–" + std::to_string(start + width - 1);
}

// A round step for about five axis ticks up to `top`.
double TickStep(double top)
{
    // The logarithm below needs a positive number; a chart without bars, or with only zeros, gets
    // a step of 1.
    if (top <= 0) {
        return 1;
    }
    // For a top of 37, raw is 7.4 and magnitude 1; 1, 2 and 5 are too small, so the step is 10.
    // For 0.42, raw is 0.084 and magnitude 0.01, giving a step of 0.1.
    const double raw = top / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double step : {1.0, 2.0, 5.0, 10.0}) {
        if (raw <= step * magnitude) {
            return step * magnitude;
        }
    }
    // Raw lies below ten magnitudes by construction, so this is reached only if rounding in the
    // logarithm or the power upsets that.
    return 10 * magnitude;
}

std::string AxisText(double value, bool percent)
{
    // Percent axes get fractions and print whole percents; other axes show one decimal only at
    // ticks that are not whole numbers.
    return percent ? Number(value * 100.0, 0) + "%" : Number(value, value == std::floor(value) ? 0 : 1);
}

// Vertical bars over labelled categories, with a y axis.
std::string ColumnChart(const std::string& id, const std::vector<Bar>& bars, const std::string& xTitle,
                        const std::string& yTitle, bool percent = false)
{
    // These are viewBox units, not pixels: the stylesheet stretches the drawing to the width of
    // the page. The margins leave a plot of 680 by 232, with room on the left for tick texts and
    // below for slanted labels and the axis title.
    const double width = 760, height = 320, left = 64, right = 16, top = 16, bottom = 72;
    const double plotWidth = width - left - right;
    const double plotHeight = height - top - bottom;
    double highest = 0;
    for (const Bar& bar : bars) {
        highest = std::max(highest, bar.value);
    }
    const double step = TickStep(highest);
    // Rounds the axis up to a whole number of steps, so 37 with step 10 gives 40. Taking at least
    // one step keeps the axis above zero when every bar is zero, and the divisions by `axisTop`
    // depend on that.
    const double axisTop = std::max(step, std::ceil(highest / step) * step);
    std::string svg = "<svg data-chart=\"" + id + "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) +
                      "\" role=\"img\" aria-label=\"" + Escape(yTitle) + "\">";
    // Adding a fractional step such as 0.1 repeatedly can land slightly above `axisTop`; the half
    // step of slack keeps the top grid line from being lost to that rounding.
    for (double tick = 0; tick <= axisTop + step / 2; tick += step) {
        // SVG's y grows downwards, so heights are taken off the bottom edge at 248. On an axis up
        // to 40, tick 10 lies 58 units higher, at 190.
        const double y = top + plotHeight - tick / axisTop * plotHeight;
        svg += "<line class=\"grid\" x1=\"" + Number(left) + "\" x2=\"" + Number(width - right) + "\" y1=\"" +
               Number(y, 1) + "\" y2=\"" + Number(y, 1) + "\"/>";
        svg += "<text class=\"tick\" x=\"" + Number(left - 6) + "\" y=\"" + Number(y + 4, 1) +
               "\" text-anchor=\"end\">" + AxisText(tick, percent) + "</text>";
    }
    const double slot = bars.empty() ? plotWidth : plotWidth / static_cast<double>(bars.size());
    // Beyond 12 columns, labels set side by side would run into each other, so they are turned and
    // anchored at their end, which makes them hang down to the left of their column.
    const bool slanted = bars.size() > 12;
    for (size_t i = 0; i < bars.size(); ++i) {
        const Bar& bar = bars[i];
        const double barHeight = axisTop == 0 ? 0 : bar.value / axisTop * plotHeight;
        // A bar fills the middle 70% of its slot, leaving 15% free on each side. Ten bars have
        // slots of 68 units and are 47.6 wide.
        const double x = left + slot * static_cast<double>(i) + slot * 0.15;
        // A share is written with six decimals because rounding it to a whole number would leave
        // only 0 or 1 in `data-value`. The nested title element is what browsers show as a
        // tooltip, the one place where a column's `valueText` appears.
        svg += "<rect data-key=\"" + Escape(bar.key) + "\" data-value=\"" +
               Number(bar.value, percent ? 6 : 0) + "\" x=\"" + Number(x, 1) + "\" y=\"" +
               Number(top + plotHeight - barHeight, 1) + "\" width=\"" + Number(slot * 0.7, 1) +
               "\" height=\"" + Number(barHeight, 1) + "\"><title>" + Escape(bar.label) + ": " +
               Escape(bar.valueText) + "</title></rect>";
        const double labelX = left + slot * (static_cast<double>(i) + 0.5);
        const double labelY = top + plotHeight + 16;
        svg += slanted ? "<text class=\"label\" transform=\"translate(" + Number(labelX, 1) + "," +
                             Number(labelY, 1) + ") rotate(-40)\" text-anchor=\"end\">" + Escape(bar.label) +
                             "</text>"
                       : "<text class=\"label\" x=\"" + Number(labelX, 1) + "\" y=\"" + Number(labelY, 1) +
                             "\" text-anchor=\"middle\">" + Escape(bar.label) + "</text>";
    }
    // SVG paints in document order, so the axis is added after the bars to lie on top of their
    // lower edges.
    svg += "<line class=\"axis\" x1=\"" + Number(left) + "\" x2=\"" + Number(width - right) + "\" y1=\"" +
           Number(top + plotHeight) + "\" y2=\"" + Number(top + plotHeight) + "\"/>";
    svg += "<text class=\"title\" x=\"" + Number(left + plotWidth / 2) + "\" y=\"" + Number(height - 6) +
           "\" text-anchor=\"middle\">" + Escape(xTitle) + "</text>";
    // The translation comes first, so the text turns about its own anchor point at the left edge
    // and reads from bottom to top.
    svg += "<text class=\"title\" transform=\"translate(14," + Number(top + plotHeight / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">" + Escape(yTitle) + "</text>";
    return svg + "</svg>";
}

// Horizontal bars, one row a bar, its label on the left; `reference` draws a dashed line at
// that value when given.
std::string RowChart(const std::string& id, const std::vector<Bar>& bars, const std::string& xTitle,
                     std::optional<std::pair<double, std::string>> reference = std::nullopt)
{
    // The wide left margin holds event and talent names, the right one the value printed after the
    // longest bar, which leaves 390 units for the bars.
    const double width = 760, left = 300, right = 70, top = 8, row = 24;
    // The drawing grows with its rows: 25 bars need 8 + 600 + 40 = 648 units. The last 40 hold the
    // caption of the reference line and the axis title.
    const double height = top + row * static_cast<double>(bars.size()) + 40;
    const double plotWidth = width - left - right;
    // Starting from the reference keeps its line inside the plot even when every bar is shorter.
    double highest = reference ? reference->first : 0;
    for (const Bar& bar : bars) {
        highest = std::max(highest, bar.value);
    }
    // With no ticks to align, the scale ends exactly at the largest value, which fills the plot
    // width. The 1 avoids dividing by zero when there is nothing to show.
    const double axisTop = highest <= 0 ? 1 : highest;
    std::string svg = "<svg data-chart=\"" + id + "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) +
                      "\" role=\"img\" aria-label=\"" + Escape(xTitle) + "\">";
    for (size_t i = 0; i < bars.size(); ++i) {
        const Bar& bar = bars[i];
        const double y = top + row * static_cast<double>(i);
        const double length = bar.value / axisTop * plotWidth;
        svg += "<text class=\"label\" x=\"" + Number(left - 8) + "\" y=\"" + Number(y + row * 0.68, 1) +
               "\" text-anchor=\"end\">" + Escape(bar.label) + "</text>";
        // Three decimals, because row charts also carry means and rates as well as counts. The bar
        // is 16 units high, with 4 free above and below it in its row.
        svg += "<rect data-key=\"" + Escape(bar.key) + "\" data-value=\"" + Number(bar.value, 3) + "\" x=\"" +
               Number(left) + "\" y=\"" + Number(y + 4, 1) + "\" width=\"" + Number(length, 1) +
               "\" height=\"" + Number(row - 8) + "\"><title>" + Escape(bar.label) + ": " +
               Escape(bar.valueText) + "</title></rect>";
        svg += "<text class=\"value\" x=\"" + Number(left + length + 6, 1) + "\" y=\"" +
               Number(y + row * 0.68, 1) + "\">" + Escape(bar.valueText) + "</text>";
    }
    const double bottomY = top + row * static_cast<double>(bars.size());
    // Drawn after the bars, since a line painted earlier would be hidden beneath the longer ones.
    if (reference) {
        const double x = left + reference->first / axisTop * plotWidth;
        svg += "<line class=\"reference\" x1=\"" + Number(x, 1) + "\" x2=\"" + Number(x, 1) + "\" y1=\"" +
               Number(top) + "\" y2=\"" + Number(bottomY) + "\"/>";
        svg += "<text class=\"tick\" x=\"" + Number(x, 1) + "\" y=\"" + Number(bottomY + 14) +
               "\" text-anchor=\"middle\">" + Escape(reference->second) + "</text>";
    }
    svg += "<text class=\"title\" x=\"" + Number(left + plotWidth / 2) + "\" y=\"" + Number(height - 6) +
           "\" text-anchor=\"middle\">" + Escape(xTitle) + "</text>";
    return svg + "</svg>";
}

// A table with a header row; cells are escaped.
std::string Table(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows)
{
    // Rows are written as they come, without padding, so each must have as many cells as the
    // header. No rows leaves a table with only its header.
    std::string html = "<table><thead><tr>";
    for (const std::string& cell : header) {
        html += "<th>" + Escape(cell) + "</th>";
    }
    html += "</tr></thead><tbody>";
    for (const std::vector<std::string>& row : rows) {
        html += "<tr>";
        for (const std::string& cell : row) {
            html += "<td>" + Escape(cell) + "</td>";
        }
        html += "</tr>";
    }
    return html + "</tbody></table>";
}

std::string Section(const std::string& title, const std::string& note, const std::string& chart,
                    const std::string& table)
{
    // Title and note are plain text and get escaped; chart and table are finished markup and go in
    // as they are, so they must come from the helpers above.
    return "<section><h2>" + Escape(title) + "</h2><p class=\"note\">" + Escape(note) + "</p>" + chart +
           table + "</section>";
}

std::string RealmName(int realm)
{
    // A realm without a row, or whose row has no name, is shown as a generic word with its number,
    // so the section still renders.
    const auto& row = RoleState::Find(realm);
    return row && row->stateName ? *row->stateName : "境界" + std::to_string(realm);
}

std::string TalentName(int talent)
{
    // Falls back like `RealmName`, to a generic word and the talent's number.
    const auto& row = RoleTalent::Find(talent);
    return row && row->name ? *row->name : "天赋" + std::to_string(talent);
}

// "#id（组 g）" and the first characters of the event's text as a reader sees it.
std::pair<std::string, std::string> EventNames(int id)
{
    // An id that the event table does not know keeps its number, with "?" for the group and an
    // empty text.
    const auto& row = EventTmpl::Find(id);
    const std::string group = row ? std::to_string(row->eventGroupId) : "?";
    // Markup is removed before measuring, so that the 16 characters are ones a reader sees and the
    // cut cannot fall inside a tag.
    std::string text = row && row->desc ? engine::RichTextMarkup::StripMarkup(*row->desc) : std::string();
    std::string shortText;
    std::size_t offset = 0;
    for (int characters = 0; offset < text.size() && characters < 16; ++characters) {
        // Moves by whole characters, because cutting at a fixed byte could split one and leave
        // invalid UTF-8. Of 20 Chinese characters at three bytes each, 48 of the 60 bytes are
        // kept.
        offset = engine::Utf8::NextBoundary(text, offset);
    }
    // The ellipsis marks a real cut: a text of exactly 16 characters ends at its full size and
    // gets none.
    shortText = text.substr(0, offset) + (offset < text.size() ? "…" : "");
    return {"#" + std::to_string(id) + "（组 " + group + "）", shortText};
}

std::string RealmsSection(const nlohmann::ordered_json& report)
{
    const std::map<int, int64_t> realms = Counts(report.at("realms"));
    // At least 1, so the shares have a valid divisor even when no life has ended.
    const double lives = static_cast<double>(std::max<int64_t>(1, Total(realms)));
    std::vector<Bar> bars;
    std::vector<std::vector<std::string>> rows;
    for (const auto& [realm, count] : realms) {
        bars.push_back(
            {RealmName(realm), std::to_string(realm), static_cast<double>(count), std::to_string(count)});
        rows.push_back({RealmName(realm), std::to_string(realm), std::to_string(count),
                        Percent(static_cast<double>(count) / lives)});
    }
    return Section("最终境界", "每一世寿终时所在的境界（中途放弃的一世不计）。",
                   ColumnChart("realms", bars, "境界", "世数"),
                   Table({"境界", "编号", "世数", "占比"}, rows));
}

std::string DeathAgesSection(const nlohmann::ordered_json& report)
{
    const std::map<int, int64_t> ages = Counts(report.at("deathAges"));
    // The width follows from the data and appears in both the labels and the note, so the
    // section's text stays true for short and long lives alike.
    const int width = BinWidth(ages, 20);
    std::vector<Bar> bars;
    std::vector<std::vector<std::string>> rows;
    for (const auto& [start, count] : Bins(ages, width)) {
        bars.push_back({BinLabel(start, width), std::to_string(start), static_cast<double>(count),
                        std::to_string(count)});
        rows.push_back({BinLabel(start, width) + " 岁", std::to_string(count)});
    }
    return Section("寿终年龄", "每" + std::to_string(width) + "岁为一段，统计在该年龄段寿终的世数。",
                   ColumnChart("deathAges", bars, "寿终年龄（岁）", "世数"), Table({"年龄段", "世数"}, rows));
}

std::string QuietYearsSection(const nlohmann::ordered_json& report)
{
    const std::map<int, int64_t> years = Counts(report.at("yearsByAge"));
    const std::map<int, int64_t> quiet = Counts(report.at("quietYearsByAge"));
    // The width is chosen from all years and then used for both histograms. Quiet years binned by
    // a width of their own would start at other ages, and the lookup by bin start would miss them.
    const int width = BinWidth(years, 20);
    const std::map<int, int64_t> yearBins = Bins(years, width);
    const std::map<int, int64_t> quietBins = Bins(quiet, width);
    std::vector<Bar> bars;
    std::vector<std::vector<std::string>> rows;
    for (const auto& [start, count] : yearBins) {
        const auto found = quietBins.find(start);
        // An age range without a quiet year has no bin of its own and counts as zero.
        const int64_t quietCount = found == quietBins.end() ? 0 : found->second;
        const double share = count == 0 ? 0.0 : static_cast<double>(quietCount) / static_cast<double>(count);
        bars.push_back({BinLabel(start, width), std::to_string(start), share, Percent(share)});
        rows.push_back({BinLabel(start, width) + " 岁", std::to_string(count), std::to_string(quietCount),
                        Percent(share)});
    }
    return Section("各年龄段的平淡年份", "“这一年过的平平淡淡”的年份占该年龄段所有年份的比例。",
                   ColumnChart("quietYears", bars, "年龄（岁）", "平淡年份占比", true),
                   Table({"年龄段", "年数", "平淡年数", "占比"}, rows));
}

// One function serves both ends of the ranking; `most` decides the sort direction, the chart id
// and the texts.
std::string EventsSection(const nlohmann::ordered_json& report, bool most)
{
    std::vector<std::pair<int, int64_t>> shown;
    for (const auto& [id, count] : Counts(report.at("eventsShown"))) {
        shown.emplace_back(id, count);
    }
    // The pairs arrive in ascending id order, and a stable sort keeps that among equal counts, so
    // the same report always picks the same 15 events.
    std::stable_sort(shown.begin(), shown.end(), [most](const auto& a, const auto& b) {
        return most ? a.second > b.second : a.second < b.second;
    });
    // Taking the minimum matters: a plain resize to 15 would pad a shorter list with pairs of
    // zeros, which would show up as an event 0.
    shown.resize(std::min<size_t>(shown.size(), 15));
    std::vector<Bar> bars;
    std::vector<std::vector<std::string>> rows;
    for (const auto& [id, count] : shown) {
        const auto [name, text] = EventNames(id);
        bars.push_back(
            {name + " " + text, std::to_string(id), static_cast<double>(count), std::to_string(count)});
        const auto& row = EventTmpl::Find(id);
        rows.push_back(
            {std::to_string(id), row ? std::to_string(row->eventGroupId) : "?", std::to_string(count), text});
    }
    const std::string id = most ? "eventsMost" : "eventsLeast";
    // Only the list of least shown events mentions this number, as events that never appeared are
    // counted there but not charted.
    const std::string never = std::to_string(report.at("eventsNeverShown").size());
    return Section(most ? "出现最多的事件" : "出现最少的事件",
                   most ? "按出现次数排在前面的 15 个事件。"
                        : "出现过的事件中次数最少的 15 个；从未出现的事件有 " + never + " 个。",
                   RowChart(id, bars, "出现次数"), Table({"事件", "事件组", "次数", "文本"}, rows));
}

std::string OptionsSection(const nlohmann::ordered_json& report)
{
    std::vector<std::pair<int, int64_t>> picks;
    for (const auto& [group, count] : Counts(report.at("optionPicks"))) {
        picks.emplace_back(group, count);
    }
    // Most picked first; groups picked equally often stay in ascending order of their number.
    std::stable_sort(picks.begin(), picks.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    picks.resize(std::min<size_t>(picks.size(), 25));
    // Keyed by option group, each entry being a histogram of the event ids that came next.
    const nlohmann::ordered_json& follows = report.at("optionFollows");
    std::vector<Bar> bars;
    std::vector<std::vector<std::string>> rows;
    for (const auto& [group, count] : picks) {
        bars.push_back({"选项组 " + std::to_string(group), std::to_string(group), static_cast<double>(count),
                        std::to_string(count)});
        std::vector<std::pair<int, int64_t>> next;
        // A group that was picked may have no recorded successor; its cell then gets the "none"
        // text further down instead of `at` throwing.
        if (follows.contains(std::to_string(group))) {
            for (const auto& [id, times] : Counts(follows.at(std::to_string(group)))) {
                next.emplace_back(id, times);
            }
        }
        std::stable_sort(next.begin(), next.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        std::string followText;
        // At most the three most frequent followers are written, each with its id, group,
        // shortened text and count, with a separator before all but the first.
        for (size_t i = 0; i < std::min<size_t>(next.size(), 3); ++i) {
            followText += (i == 0 ? "" : "；") + EventNames(next[i].first).first + " " +
                          EventNames(next[i].first).second + " ×" + std::to_string(next[i].second);
        }
        rows.push_back(
            {std::to_string(group), std::to_string(count), followText.empty() ? "（无）" : followText});
    }
    return Section(
        "选项的选择与后果", "每个选项（以它通往的事件组表示）被点选的次数，以及点选后接着出现的事件。",
        RowChart("optionPicks", bars, "点选次数"), Table({"选项组", "次数", "之后出现最多的事件"}, rows));
}

std::string MeritsSection(const nlohmann::ordered_json& report)
{
    const std::map<int, int64_t> merits = Counts(report.at("meritsPerLife"));
    // For merits from 0 to 150 the span is 151: width 5 would give 30.2 bins, width 10 gives 15.1,
    // so the columns start at 0, 10 and so on up to 150.
    const int width = BinWidth(merits, 20);
    std::vector<Bar> bars;
    std::vector<std::vector<std::string>> rows;
    for (const auto& [start, count] : Bins(merits, width)) {
        bars.push_back({BinLabel(start, width), std::to_string(start), static_cast<double>(count),
                        std::to_string(count)});
        rows.push_back({BinLabel(start, width), std::to_string(count)});
    }
    return Section("每一世获得的功德",
                   "每" + std::to_string(width) + "点功德为一段，统计一世之中获得该段功德的世数。",
                   ColumnChart("merits", bars, "一世获得的功德", "世数"), Table({"功德", "世数"}, rows));
}

// The recurring people named out of the state their texts need, and the repeat share of the
// lives by life span.
std::string ContinuitySection(const nlohmann::ordered_json& report)
{
    const nlohmann::ordered_json& continuity = report.at("continuity");
    std::vector<std::vector<std::string>> rows;
    for (const auto& [person, counts] : continuity.at("people").items()) {
        const int64_t named = counts.at("named").get<int64_t>();
        const int64_t out = counts.at("outOfState").get<int64_t>();
        // A person who is never named has no mentions to divide by and shows 0%.
        rows.push_back({person, std::to_string(named), std::to_string(out),
                        Percent(named == 0 ? 0.0 : static_cast<double>(out) / static_cast<double>(named))});
    }
    std::vector<Bar> bars;
    // The band limits come from the same constant as the statistics class, so the labels here
    // follow when the bands change. They are copied into a vector for its size and indexing.
    const std::vector<int> bands(std::begin(SimStatistics::kLifeSpanBands),
                                 std::end(SimStatistics::kLifeSpanBands));
    for (size_t i = 0; i < bands.size(); ++i) {
        const std::string key = std::to_string(bands[i]);
        // A band without an entry in the report is left out, as a bar of zero would read as lives
        // without repetition.
        if (!continuity.at("repeatShareByLifeSpan").contains(key)) {
            continue;
        }
        const nlohmann::ordered_json& band = continuity.at("repeatShareByLifeSpan").at(key);
        const double share = band.at("medianRepeatShare").get<double>();
        // Each band runs up to just before the next one starts: neighbours 20 and 50 would make
        // "20-49". The last has no upper end and gets a plus sign.
        const std::string label =
            i + 1 < bands.size() ? key + "-" + std::to_string(bands[i + 1] - 1) : key + "+";
        // The number of lives goes with the share, so that a median resting on few of them can be
        // recognised in the tooltip.
        bars.push_back({label, key, share,
                        Percent(share) + "（" + std::to_string(band.at("lives").get<int64_t>()) + " 世）"});
    }
    return Section("人物与重复",
                   "每类人物被文字提到的次数，以及提到时其状态（相识、相伴、离散、亡故）不合文字所需的次数；"
                   "按寿数分段，每一世的消息中重复已出现事件的比例（中位数）。",
                   ColumnChart("repeatShares", bars, "寿数（岁）", "重复比例", true),
                   Table({"人物", "提及", "状态不合", "占比"}, rows));
}

// How often the story of a life contradicted itself, by kind: events after a farewell sign, a last
// time told again, realm firsts told late, arc stages out of order, callbacks with no setup.
std::string StorySection(const nlohmann::ordered_json& report)
{
    const nlohmann::ordered_json& continuity = report.at("continuity");
    struct Kind {
        std::string name, key;
        // `shown` is the number of cases checked and the divisor of the share; `contradicted` is
        // how many of them went wrong.
        int64_t shown, contradicted;
    };
    // A section or key that is absent counts as 0, so a report without some of these checks still
    // renders. Only `continuity` itself is required.
    const auto count = [&](const char* section, const char* key) {
        return continuity.contains(section) ? continuity.at(section).value(key, int64_t{0}) : int64_t{0};
    };
    // Each row pairs a divisor with its contradictions. The first divides events by farewells, so
    // its percentage is not a part of one total like the others.
    std::vector<Kind> kinds{
        {"告别之后仍有他事", "end", count("end", "farewells"), count("end", "shownAfterFarewell")},
        {"“最后一次”之后又见同一幕", "lastTime", count("end", "lastTimes"), count("end", "lastTimeAgain")},
        {"境界之初的事来得太晚", "realmFirsts", count("realmFirsts", "shown"), count("realmFirsts", "late")},
        {"回想之事从未发生", "callbacks", count("callbacks", "shown"), count("callbacks", "withoutSetup")},
    };
    if (continuity.contains("arcs")) {
        // Arcs are taken from the report by name, so a new one gets its row without a change here.
        // The "arc:" prefix keeps its key apart from the fixed ones above.
        for (const auto& [arc, counts] : continuity.at("arcs").items()) {
            kinds.push_back({"「" + arc + "」各段次序颠倒", "arc:" + arc, counts.value("shown", int64_t{0}),
                             counts.value("outOfOrder", int64_t{0})});
        }
    }
    std::vector<Bar> bars;
    std::vector<std::vector<std::string>> rows;
    for (const Kind& kind : kinds) {
        const double share =
            kind.shown == 0 ? 0.0 : static_cast<double>(kind.contradicted) / static_cast<double>(kind.shown);
        // The bars compare absolute counts; the share of the cases checked is given only in the
        // table.
        bars.push_back(
            {kind.name, kind.key, static_cast<double>(kind.contradicted), std::to_string(kind.contradicted)});
        rows.push_back(
            {kind.name, std::to_string(kind.shown), std::to_string(kind.contradicted), Percent(share)});
    }
    return Section(
        "前后矛盾",
        "一世的故事自相矛盾的次数：告别的征兆出现后（破境续命之前）又出现别的事件；说了“最后一次”"
        "又出现同一幕；"
        "某境界之初的事在该境界多年之后才出现；师徒、仇怨、姻缘与宗门中的职位各段先后颠倒或在结束之后出现；"
        "回想起的往事或人物此前从未出现。“出现”一栏是受检的次数（告别一行为告别的次数）。",
        RowChart("story", bars, "矛盾次数"), Table({"类别", "出现", "矛盾", "占比"}, rows));
}

std::string TalentsSection(const nlohmann::ordered_json& report)
{
    const std::map<int, int64_t> realms = Counts(report.at("realms"));
    double realmSum = 0;
    for (const auto& [realm, count] : realms) {
        // Treats the realm number as a quantity and weights it by lives: three lives ending in
        // realm 1 and one in realm 2 sum to 5, a mean of 1.25.
        realmSum += static_cast<double>(realm) * static_cast<double>(count);
    }
    const double meanRealm = realmSum / static_cast<double>(std::max<int64_t>(1, Total(realms)));
    struct TalentRow {
        int talent;
        int64_t lives;
        double meanRealm;
    };
    std::vector<TalentRow> talents;
    // A histogram within a histogram: the outer key is the talent id, the inner one the final
    // realm, and the count is the number of lives that held the talent.
    for (const auto& [key, histogram] : report.at("talentRealms").items()) {
        const std::map<int, int64_t> held = Counts(histogram);
        double sum = 0;
        for (const auto& [realm, count] : held) {
            sum += static_cast<double>(realm) * static_cast<double>(count);
        }
        const int64_t lives = Total(held);
        talents.push_back({std::stoi(key), lives, lives == 0 ? 0.0 : sum / static_cast<double>(lives)});
    }
    // Ordered by how many lives held the talent, not by the mean, so the cut to 20 keeps the
    // averages that rest on the most lives. The bars are therefore not sorted by length.
    std::stable_sort(talents.begin(), talents.end(),
                     [](const TalentRow& a, const TalentRow& b) { return a.lives > b.lives; });
    talents.resize(std::min<size_t>(talents.size(), 20));
    std::vector<Bar> bars;
    std::vector<std::vector<std::string>> rows;
    for (const TalentRow& row : talents) {
        bars.push_back({TalentName(row.talent) + "（" + std::to_string(row.lives) + " 世）",
                        std::to_string(row.talent), row.meanRealm, Number(row.meanRealm, 2)});
        rows.push_back({TalentName(row.talent), std::to_string(row.talent), std::to_string(row.lives),
                        Number(row.meanRealm, 2)});
    }
    return Section("天赋与所达境界",
                   "寿终时身负某天赋（开局所购或途中所得）的各世平均所达境界编号；虚线为所有世的平均（" +
                       Number(meanRealm, 2) + "）。取身负次数最多的 20 个天赋。",
                   RowChart("talents", bars, "平均所达境界编号",
                            std::make_pair(meanRealm, "全部平均 " + Number(meanRealm, 2))),
                   Table({"天赋", "编号", "世数", "平均境界"}, rows));
}

std::string AchievementsSection(const nlohmann::ordered_json& report)
{
    const nlohmann::ordered_json& per10000 = report.at("achievementsPer10000Lives");
    const std::map<int, int64_t> met = Counts(report.at("achievementsMet"));
    std::vector<Bar> bars;
    std::vector<std::vector<std::string>> rows;
    // Walks the config table rather than the report, so achievements that no life met are listed
    // too, with zeros, in the order of the table.
    for (const auto& row : config::export_::excel::Achievement::configs) {
        const std::string key = std::to_string(row->id);
        // The rate is taken from the report as it stands rather than worked out here from the
        // number of lives; a missing key means none.
        const double rate = per10000.contains(key) ? per10000.at(key).get<double>() : 0.0;
        const auto found = met.find(row->id);
        const std::string name = row->name.value_or(key);
        bars.push_back({name, key, rate, Number(rate, 1)});
        rows.push_back({name, key, row->hidden != 0 ? "隐藏" : "", row->yearly != 0 ? "每年" : "寿终",
                        std::to_string(found == met.end() ? 0 : found->second), Number(rate, 1),
                        row->condition.value_or("")});
    }
    return Section("成就达成率",
                   "每一万世中满足各成就条件的世数（不论此前是否已经解锁）；“每年”的成就每过一年检查一次，其"
                   "余在寿终时检查。",
                   RowChart("achievements", bars, "每一万世达成的世数"),
                   Table({"成就", "编号", "隐藏", "检查", "世数", "每万世", "条件"}, rows));
}

// Adds up occurrences rather than distinct texts: one line seen twice and another seen three times
// make 5.
int64_t LineCount(const nlohmann::ordered_json& texts)
{
    int64_t lines = 0;
    for (const auto& [text, count] : texts.items()) {
        lines += count.get<int64_t>();
    }
    return lines;
}

std::string Overview(const nlohmann::ordered_json& report)
{
    const std::map<int, int64_t> ages = Counts(report.at("deathAges"));
    double ageSum = 0;
    for (const auto& [age, count] : ages) {
        ageSum += static_cast<double>(age) * static_cast<double>(count);
    }
    // Divides by the deaths in the histogram and not by the report's `lives`, so the mean covers
    // exactly the lives whose ages were summed.
    const double meanAge = ageSum / static_cast<double>(std::max<int64_t>(1, Total(ages)));
    // The size of `eventsShown` is the number of different events that appeared, not how often
    // events appeared in total.
    const std::vector<std::pair<std::string, std::string>> facts = {
        {"世数", std::to_string(report.at("lives").get<int64_t>())},
        {"中途放弃", std::to_string(report.at("abandonedLives").get<int64_t>())},
        {"总年数", std::to_string(report.at("years").get<int64_t>())},
        {"平淡年份", Percent(report.at("quietYearShare").get<double>())},
        {"平均寿终年龄", Number(meanAge, 1) + " 岁"},
        {"出现过的事件", std::to_string(report.at("eventsShown").size())},
        {"错误行", std::to_string(LineCount(report.at("errors")))},
        {"警告行", std::to_string(LineCount(report.at("warnings")))},
    };
    std::string html = "<dl class=\"facts\">";
    for (const auto& [name, value] : facts) {
        html += "<div><dt>" + Escape(name) + "</dt><dd>" + Escape(value) + "</dd></div>";
    }
    return html + "</dl>";
}

// Inserted as it is into the page's style element, so the page needs no separate stylesheet. The
// class names have to match those written by the chart, section and overview functions.
constexpr const char* kStyle = R"(
body { margin: 0 auto; max-width: 820px; padding: 24px; background: #f7f3ea; color: #2b2620;
       font-family: "WenQuanYi Micro Hei", "Noto Sans CJK SC", "PingFang SC", "Microsoft YaHei", sans-serif; }
h1 { font-size: 28px; margin: 0 0 8px; }
h2 { font-size: 20px; margin: 0 0 4px; color: #7a2e1f; }
section { background: #fffdf8; border: 1px solid #e3dccb; border-radius: 8px; padding: 16px 20px; margin: 20px 0; }
.note { margin: 0 0 12px; color: #6b6256; font-size: 14px; }
svg { width: 100%; height: auto; display: block; }
svg rect { fill: #b5533c; }
svg rect:hover { fill: #7a2e1f; }
svg .grid { stroke: #ece5d6; }
svg .axis { stroke: #8c8273; }
svg .reference { stroke: #2b2620; stroke-dasharray: 4 3; }
svg text { font-size: 12px; fill: #2b2620; }
svg .title { font-size: 13px; fill: #6b6256; }
svg .tick { fill: #8c8273; }
table { border-collapse: collapse; margin-top: 12px; font-size: 13px; width: 100%; }
th, td { border-bottom: 1px solid #ece5d6; padding: 4px 8px; text-align: left; }
th { color: #6b6256; font-weight: normal; }
.facts { display: flex; flex-wrap: wrap; gap: 12px; margin: 12px 0 0; }
.facts div { background: #fffdf8; border: 1px solid #e3dccb; border-radius: 8px; padding: 8px 14px; }
.facts dt { font-size: 12px; color: #6b6256; }
.facts dd { margin: 0; font-size: 18px; }
)";

}  // namespace

// Most keys are read with `at`, which throws when one is missing, so the report has to be complete
// apart from the parts tested with `contains`. An exception leaves no partial page behind, as the
// text is returned only at the end.
std::string HtmlReport::Render(const nlohmann::ordered_json& report)
{
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>人生统计</title><style>";
    html += kStyle;
    html += "</style></head><body><h1>人生统计</h1>";
    html += Overview(report);
    html += RealmsSection(report);
    html += DeathAgesSection(report);
    html += QuietYearsSection(report);
    html += EventsSection(report, true);
    html += EventsSection(report, false);
    html += OptionsSection(report);
    html += MeritsSection(report);
    html += TalentsSection(report);
    html += ContinuitySection(report);
    html += StorySection(report);
    // A report may come without achievement data, and the section is then dropped. When this key
    // is present, the section also requires `achievementsPer10000Lives`.
    if (report.contains("achievementsMet")) {
        html += AchievementsSection(report);
    }
    return html + "</body></html>\n";
}

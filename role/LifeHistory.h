#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The history of the player's past lives: a record of each life that ended (the newest
// kLimit are kept) and running totals over every life ever recorded, dropped records included.
// It is kept in one JSON file, written whole, so a crash leaves the old or the new history and
// never half of one; temporaries that a killed process
// left are removed when the file is read (see PlayerFile). A file that cannot be read as a
// history is set aside, and the history starts empty.
class LifeHistory {
public:
    // The records kept.
    static constexpr size_t kLimit = 1000;
    // The file's name in the player's data folder.
    static constexpr const char* kFileName = "history.json";

    // One ended life.
    struct Record {
        int32_t life = 0;  // the life's number, counted over all lives
        std::string name;
        int32_t sex = 0;
        int32_t realm = 0;
        std::string realmName;
        int32_t age = 0;
        int32_t merits = 0;  // merits earned in this life
        std::vector<int32_t> talents;
        std::vector<std::string> talentNames;
        std::string lastEvent;              // the text of the last event the life showed
        std::string date;                   // the day it ended, "YYYY-MM-DD"
        std::vector<int32_t> achievements;  // achievements unlocked in this life
    };

    // The running totals of every life recorded.
    struct Totals {
        int64_t lives = 0;
        int32_t bestRealm = 0;
        std::string bestRealmName;
        int32_t longestAge = 0;
        int64_t merits = 0;

        // These totals with one more life counted.
        Totals With(const Record& record) const;
    };

    // Reads the history at `path` (absent file: empty history).
    void Load(const std::string& path);
    // Appends a record, dropping the oldest beyond kLimit, and counts it in the totals.
    void Append(Record record);
    // Writes the file; false, with one error-log line, when it cannot be written.
    bool Save() const;

    // The line under a life's title: realm, age at death, merits earned.
    static std::string DetailLine(const Record& record);
    // The whole summary of one life, a fact a line.
    static std::string SummaryText(const Record& record);
    // The names of these achievements, joined by "、".
    static std::string AchievementNames(const std::vector<int32_t>& ids);
    // The totals, on two lines.
    static std::string TotalsText(const Totals& totals);

    // The records, oldest first.
    const std::vector<Record>& Records() const { return records; }
    const Totals& GetTotals() const { return totals; }
    const std::string& Path() const { return path; }

private:
    std::string path;
    std::vector<Record> records;
    Totals totals;
};

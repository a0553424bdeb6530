#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "role/PlayerFileTail.h"

// The history of the player's past lives: a record of each life that ended (the newest
// kLimit are kept) and running totals over every life ever recorded, dropped records included.
// It is kept in a JSON file written whole (see PlayerFile) with the records and totals up to
// some life, and a lives file beside it to which each life since appends its record as one line
// (see PlayerFileTail), so a life costs one short write however many are kept; every
// kFoldAfter lives the lines are folded into the JSON file. A kill leaves every life whose line
// was written; a torn last line is dropped. A JSON file that cannot be read as a history is set
// aside with its lives file, and the history starts empty.
class LifeHistory {
public:
    // The records kept.
    static constexpr size_t kLimit = 1000;
    // The file's name in the player's data folder.
    static constexpr const char* kFileName = "history.json";
    // The extension of the lives file beside it ("history.lives").
    static constexpr const char* kLivesExtension = ".lives";
    // The lives appended to the lives file before they are folded into the JSON file: as many
    // as the records kept, so a fold writes each record about once.
    static constexpr size_t kFoldAfter = kLimit;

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
    // Writes the records appended since the last save; false, with one error-log line, when
    // they cannot be written.
    bool Save();

    // The line under a life's title: realm, age at death, merits earned.
    static std::string DetailLine(const Record& record);
    // The whole summary of one life, a fact a line.
    static std::string SummaryText(const Record& record);
    // The names of these achievements, joined by "、".
    static std::string AchievementNames(const std::vector<int32_t>& ids);
    // The totals, on two lines.
    static std::string TotalsText(const Totals& totals);

    // The records, oldest first.
    const std::deque<Record>& Records() const { return records; }
    const Totals& GetTotals() const { return totals; }
    const std::string& Path() const { return path; }
    std::string LivesPath() const;

private:
    // Writes the JSON file whole and starts the lives file afresh.
    bool Fold();
    // Drops the oldest records beyond kLimit.
    void Trim();

    std::string path;
    std::deque<Record> records;
    Totals totals;
    // The lives the files hold, counted as the totals count them; whether the JSON file exists.
    int64_t savedLives = 0;
    bool fileExists = false;
    PlayerFileTail lives{"history", kFoldAfter};
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What one run of the life simulator is asked to do, as read from its command line.
struct SimOptions {
    enum class OptionChoice { first, last, random };
    enum class OutputFormat { text, jsonl, none };

    // Configuration source: loose files, a package, or (neither) the packaged resources.
    std::optional<std::string> configsDir;
    std::optional<std::string> packageFile;
    // The persistent integer settings store; absent: a fresh temporary one.
    std::optional<std::string> storeFile;
    // Seed of every random source; absent: from the clock.
    std::optional<uint64_t> seed;

    int lives = 1;
    // Worker processes the lives are played on.
    int jobs = 1;
    std::optional<std::string> surname;
    std::optional<std::string> name;
    int sex = 0;
    // Talents bought at creation, by id.
    std::vector<int> talents;
    // Allocation points placed before the first year: (kind, count) in order.
    std::vector<std::pair<int, int>> alloc;

    OptionChoice options = OptionChoice::first;
    int maxPresses = 100000;
    OutputFormat format = OutputFormat::text;
    // Played by a person at the terminal, screen by screen (the player's own settings store
    // unless one is named).
    bool interactive = false;
    // Where the statistics report goes; absent: no report.
    std::optional<std::string> statsFile;
    // Where the HTML statistics page goes; absent: none.
    std::optional<std::string> reportFile;

    // Whether anything reads the statistics (a report or a page): when nothing does, the lives
    // are not counted at all.
    bool WantsStatistics() const { return statsFile || reportFile; }
};

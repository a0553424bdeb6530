#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "role/PlayerFileTail.h"

// The achievements the player has unlocked, each with the life that unlocked it and the day,
// kept in the data folder in a JSON file written whole (see PlayerFile) and an unlocks file
// beside it to which each unlock since appends one line (see PlayerFileTail), so a life that
// unlocks nothing writes nothing. An achievement is unlocked once; the book never forgets one,
// even when the table no longer has its row.
class AchievementBook {
public:
    // The file's name in the player's data folder.
    static constexpr const char* kFileName = "achievements.json";
    // The extension of the unlocks file beside it ("achievements.unlocks").
    static constexpr const char* kUnlocksExtension = ".unlocks";
    // The unlocks appended to the unlocks file before they are folded into the JSON file.
    static constexpr size_t kFoldAfter = 64;

    // One unlocked achievement.
    struct Unlock {
        int32_t id = 0;
        int32_t life = 0;  // the number of the life that unlocked it
        std::string date;  // "YYYY-MM-DD"
    };

    // Reads the book at `path` (absent file: nothing unlocked).
    void Load(const std::string& path);
    // Writes the unlocks added since the last save; false when they cannot be written.
    bool Save();

    // The unlock of `id`, or null while it is locked.
    const Unlock* Find(int32_t id) const;
    bool IsUnlocked(int32_t id) const { return Find(id) != nullptr; }
    // Records an unlock (an id already unlocked is left as it was).
    void Add(Unlock unlock);
    // The unlocks in the order they happened.
    const std::vector<Unlock>& Unlocks() const { return unlocks; }
    std::string UnlocksPath() const;

private:
    // Writes the JSON file whole and starts the unlocks file afresh.
    bool Fold();

    std::string path;
    std::vector<Unlock> unlocks;
    // The unlocks the files hold, and the records they hold (a file may name an id twice);
    // whether the JSON file exists.
    size_t savedUnlocks = 0;
    size_t savedRecords = 0;
    bool fileExists = false;
    PlayerFileTail tail{"achievements", kFoldAfter};
};

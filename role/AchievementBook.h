#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The achievements the player has unlocked, each with the life that unlocked it and the day,
// kept in one JSON file in the data folder (written whole, see PlayerFile). An achievement is
// unlocked once; the book never forgets one, even when the table no longer has its row.
class AchievementBook {
public:
    // The file's name in the player's data folder.
    static constexpr const char* kFileName = "achievements.json";

    // One unlocked achievement.
    struct Unlock {
        int32_t id = 0;
        int32_t life = 0;  // the number of the life that unlocked it
        std::string date;  // "YYYY-MM-DD"
    };

    // Reads the book at `path` (absent file: nothing unlocked).
    void Load(const std::string& path);
    // Writes the file; false when it cannot be written.
    bool Save() const;

    // The unlock of `id`, or null while it is locked.
    const Unlock* Find(int32_t id) const;
    bool IsUnlocked(int32_t id) const { return Find(id) != nullptr; }
    // Records an unlock (an id already unlocked is left as it was).
    void Add(Unlock unlock);
    // The unlocks in the order they happened.
    const std::vector<Unlock>& Unlocks() const { return unlocks; }

private:
    std::string path;
    std::vector<Unlock> unlocks;
};

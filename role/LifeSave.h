#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/Random.h"
#include "role/PlayerFileTail.h"

class GameData;

// The life in progress, kept in the player's data folder so that it survives closing the game.
// It is kept as the life's journal: the random state and the choices of its creation, the
// role and the random state when play began, and every press since (a next-year press, or the
// option clicked). The rules are deterministic given their random sources, so replaying the
// journal rebuilds the whole life exactly: the role, its attributes, talents and variables, the
// year record, the queued triggers and open options, the log, and every named random source,
// which then draws on as it would have without the break. The journal lies in two files: the
// life file, written whole (see PlayerFile) when play begins, when a life is continued and every
// kCompactAfter presses, and the presses file, to which each press since appends one line
// ("INDEX OPTION"), so a press costs one short write however long the life. Lines the life file
// already holds are skipped and a torn last line is dropped, so a kill at any moment leaves the
// life as of its last press written. Both are removed when the life ends. A journal of another
// configuration version, or one that cannot be read, is set aside with one log line.
class LifeSave {
public:
    // The file's name in the player's data folder.
    static constexpr const char* kFileName = "life.json";
    // The presses file's name in the player's data folder.
    static constexpr const char* kPressesFileName = "life.presses";
    // How many presses the presses file takes before they are folded into the life file.
    static constexpr size_t kCompactAfter = 4096;

    // What the file holds.
    struct Journal {
        std::string configVersion;
        // Before the role was made: the named random states and the creation's choices.
        std::map<std::string, std::string> creationRandoms;
        engine::Random::ReplayPosition creationReplay;
        std::string surname;
        std::string shortname;
        int32_t sex = 0;
        std::vector<int32_t> talents;
        // When play began: the allocated points, what was drawn with unnamed sources (the
        // spirit root, the portrait), the player's progress and the named random states.
        std::map<int32_t, int32_t> allocation;
        int32_t root = 0;
        std::array<int32_t, 7> avatar{};
        int32_t merits = 0;
        int32_t loop = 0;
        std::map<std::string, std::string> beginRandoms;
        engine::Random::ReplayPosition beginReplay;
        // Every press since: 0 for a next-year press, else the option group clicked.
        std::vector<int32_t> presses;
    };

    static LifeSave& Instance();

    // While not keeping (the batch simulator) nothing is recorded or written.
    void SetKeeping(bool keep) { keeping = keep; }
    // While replaying a journal nothing is recorded.
    void SetReplaying(bool replay) { replaying = replay; }

    // ---- Recording (called by the rules)

    // A role is about to be made from these choices.
    void OnRoleCreating(std::string_view surname, std::string_view shortname, int32_t sex,
                        const std::vector<int32_t>& talents);
    // Play begins for the role made: the journal is complete enough to be written.
    void OnPlayBegins(const GameData& role);
    // A press of the life in play: 0 for a next-year press, else the option group clicked.
    void OnPress(int32_t option);
    // The life has ended: its journal is removed.
    void OnLifeEnded();

    // ---- Continuing

    // The journal in the data folder; absent when there is none, and when it is of another
    // configuration or cannot be read (then it is set aside with one log line).
    std::optional<Journal> Read();
    // Goes on recording onto `journal` (a life just rebuilt from it).
    void Adopt(Journal journal);
    // Asks the main screen to continue the kept life rather than begin a new one; taken once.
    void RequestContinue() { continueRequested = true; }
    bool TakeContinueRequest();

    // The journal's life file and presses file.
    std::string Path() const;
    std::string PressesPath() const;

private:
    LifeSave() = default;
    // Writes the life file whole with every press so far, and starts the presses file afresh.
    void Compact();
    // Appends the last press to the presses file.
    void AppendPress();
    // Adds to `read` the presses the presses file holds beyond those of its life file.
    void ReadPresses(Journal& read) const;

    Journal journal;
    // The presses file, appended to while a life is recorded.
    PlayerFileTail presses{"life in progress", kCompactAfter};
    // A life is being recorded (from its play's beginning to its end).
    bool recording = false;
    bool keeping = true;
    bool replaying = false;
    bool continueRequested = false;
};

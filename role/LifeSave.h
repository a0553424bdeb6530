#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/Random.h"

class GameData;

// The life in progress, kept in the player's data folder so that it survives closing the game.
// It is kept as the life's journal: the random state and the choices of its creation, the
// role and the random state when play began, and every press since (a next-year press, or the
// option clicked). The rules are deterministic given their random sources, so replaying the
// journal rebuilds the whole life exactly: the role, its attributes, talents and variables, the
// year record, the queued triggers and open options, the log, and every named random source,
// which then draws on as it would have without the break. The file is written whole after every
// press (see PlayerFile) and removed when the life ends. A journal of another configuration
// version, or one that cannot be read, is set aside with one log line.
class LifeSave {
public:
    // The file's name in the player's data folder.
    static constexpr const char* kFileName = "life.json";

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

    // The journal's file.
    std::string Path() const;

private:
    LifeSave() = default;
    void Write();

    Journal journal;
    // A life is being recorded (from its play's beginning to its end).
    bool recording = false;
    bool keeping = true;
    bool replaying = false;
    bool continueRequested = false;
};

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "role/AchievementBook.h"
#include "role/LifeFacts.h"
#include "role/LifeHistory.h"

class GameData;

// What the player keeps from life to life besides the merits: the history of past lives and
// the achievements unlocked. Both files lie in the player's data folder, which is the folder of
// the settings store's file, so a program that points the store elsewhere (the simulator's
// --store, a test's temporary folder) moves them with it; they are read again whenever that
// folder changes. The rules call it when a year passes and when a life ends, whoever plays
// the life (the game's main screen, terminal play or the simulator).
class PlayerRecords {
public:
    static PlayerRecords& Instance();

    // The data folder in use (the settings store's folder).
    std::string Folder();
    // The history and the achievements, read from the data folder.
    const LifeHistory& History();
    const AchievementBook& Book();

    // A year has passed: the yearly achievements the life meets now are unlocked.
    void OnYearPassed(const GameData& role);
    // The life has ended: its record joins the history, every achievement it meets is unlocked,
    // and what changed is written (unless writes are deferred).
    void OnLifeEnded(const GameData& role);
    // The ids of the achievements the life in progress (or the one that ended last) unlocked,
    // in the order they were unlocked.
    const std::vector<int32_t>& LifeUnlocks() const { return lifeUnlocks; }

    // While not keeping (the batch simulator, whose lives all start from the same point), the
    // history and the book are read but never changed, and every achievement a life meets is in
    // LifeUnlocks, whether unlocked before or not.
    void SetKeeping(bool keep);

    // While deferred, the files are written only by Save (the simulator ends thousands of lives
    // a second). Ending the deferral saves what is pending.
    void SetDeferredWrites(bool deferred);
    // Writes what changed since the files were read or written.
    void Save();

    // The record the role's life would leave now.
    static LifeHistory::Record RecordOf(const GameData& role);
    // The part of that record the running totals count: the life, the realm, the age and the merits.
    static LifeHistory::Record ScoreOf(const GameData& role);
    // Today's date, "YYYY-MM-DD".
    static std::string Today();

private:
    PlayerRecords() = default;
    // Reads both files when the data folder changed since they were read.
    void EnsureLoaded();
    // Starts the lists of a new life when the role's life number changed.
    void FollowLife(const GameData& role);
    // Unlocks the rows (only the yearly ones with `yearlyOnly`) that `role` meets with the totals
    // that count `record` (read only when some row is still to be tested).
    void UnlockMet(const GameData& role, const LifeHistory::Record& record, bool yearlyOnly);
    // Writes what changed unless deferred.
    void Changed();

    // The settings store's path and the data folder the files were read for.
    std::string loadedStorePath;
    std::string loadedFolder;
    LifeHistory history;
    AchievementBook book;
    LifeFacts facts;
    int32_t factsLife = -1;
    std::vector<int32_t> lifeUnlocks;
    bool keeping = true;
    bool deferredWrites = false;
    bool unsaved = false;
};

#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "role/GameData.h"
#include "tools/lotusreach-sim/LifeSimulator.h"
#include "tools/lotusreach-sim/SimOptions.h"

class SimStatistics;

// Plays the lives of a batch run as one player's consecutive lives: each life starts from the
// merit total and the life count the life before it left, and its random sequences are seeded
// from the run's seed and the life's number. The lives are played one after another in this
// process, or spread over worker processes with the same output: a worker plays a life from the
// last total concluded here and keeps a journal of what the life offered to the total (a life
// plays alike from any total until it first reads the total or its earnings; close below the
// total's ceiling the worker waits there for the life's real start and moves the life onto it);
// this process takes the lives in order, replays each journal from the total the life really
// starts with and writes the summary. A life that read the total itself (a condition, a text, talents
// bought) is taken from a worker only when it started from its real total, and one that read its
// earnings only when the rules take and refuse the same changes from its real total; otherwise
// the workers stop, the life is played here and new workers go on after it. A run whose first
// life reads the total is played here, in order. With a named store the progress is written at
// most once a second and at the end, so a killed run loses at most its last second of lives.
class LifeRuns {
public:
    // How a run ended.
    struct Result {
        // The message of the life whose role could not be created; absent when every life was
        // played.
        std::optional<std::string> refusal;
        // Error lines logged during the lives.
        int64_t errorsLogged = 0;
    };

    // `statistics` gathers what the lives did (the workers' counts are added to it).
    LifeRuns(const SimOptions& options, LifeSimulator& simulator, SimStatistics& statistics, uint64_t seed);

    // Plays lives 1 to options.lives on up to `jobs` processes (1: this one).
    Result Run(int jobs);

private:
    // The longest time the named store goes without the progress of the lives played.
    static constexpr std::chrono::seconds kStoreInterval{1};

    // Plays `life` here from the progress the role holds and concludes it; false when its role
    // could not be created.
    bool PlayHere(int life, Result& result);
    // Plays the lives from `first` on here, in order.
    void RunHere(int first, Result& result);
    // Plays the lives from `first` on on `jobs` workers (and this process, for a life that has
    // to be played from its real start).
    void RunOnWorkers(int jobs, int first, Result& result);
    // Plays lives `first` to `last` again here without output and without concluding them,
    // the first from the total `start`: the statistics the stopped workers took with them
    // (nothing when no statistics are wanted).
    void ReplaySilently(int first, int last, int32_t start);
    // Seeds the random sequences for `life`.
    void SeedLife(int life) const;
    // Writes the progress to a named store when a second has passed since the last write, or
    // at once when `atEnd`.
    void StoreProgress(bool atEnd);

    const SimOptions& options;
    LifeSimulator& simulator;
    SimStatistics& statistics;
    uint64_t seed;
    // The life count the run began with.
    int32_t startLoop = 0;
    std::chrono::steady_clock::time_point lastWrite;
};

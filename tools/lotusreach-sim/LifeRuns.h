#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/lotusreach-sim/SimOptions.h"

class LifeSimulator;
class SimStatistics;

// Plays the lives of a batch run, one after another in this process or spread over worker
// processes, and writes each life's output (its messages on standard output, its log lines on
// standard error) in life order. Every life starts from the same point: its random sequences
// are seeded from the run's seed and the life's number, and it begins with the merit total the
// run began with and the life count advanced by the lives before it. So a life's output
// depends only on the seed, the data, the options and its number, whatever the number of
// workers. What the lives earn is added up and stored at the end of each life (in order).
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

    // Plays lives 1 to options.lives on `jobs` processes (1: this one).
    Result Run(int jobs);

private:
    // Plays the lives from `first` on, every `step`-th one; `afterLife` is told of each.
    template <class AfterLife>
    void PlayLives(int first, int step, Result& result, AfterLife afterLife);
    // Puts the role's progress and the random sequences where `life` starts.
    void PrepareLife(int life);
    // The merits a life ended with beyond those it began with.
    int32_t MeritsGained() const;
    // Stores the progress of the lives played so far.
    void StoreProgress(int livesPlayed, int64_t meritsGained);

    Result RunHere();
    Result RunOnWorkers(int jobs);

    const SimOptions& options;
    LifeSimulator& simulator;
    SimStatistics& statistics;
    uint64_t seed;
    // The progress the run began with.
    int32_t startMerits = 0;
    int32_t startLoop = 0;
};

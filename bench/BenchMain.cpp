// The main of every benchmark program: Google Benchmark's own, with the game's persistent data
// folder moved into a fresh temporary folder for the run, so that no benchmark touches the
// player's real settings, history, achievements or kept life.
#include <benchmark/benchmark.h>

#include "tests/TemporaryDataFolder.h"

namespace {

const TemporaryDataFolder kDataFolder;

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Whole runs of lotusreach-sim on the shipped data, as a designer starts them: what each output
// format costs next to the rules alone (--format none), what worker processes gain in wall
// time, with and without a settings store of their own (--store, a fresh file each run), and
// the peak resident memory of the largest process of a run (with workers: of one worker). Each
// run is one timed iteration, its output sent to /dev/null.
//
//   build/release/bench/tools/sim_bench --benchmark_counters_tabular=true

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

const std::string kConfigs = std::string(LOTUS_SOURCE_DIR) + "/resources/configs";
constexpr const char* kFormats[] = {"none", "jsonl", "text"};

// Runs the simulator with these arguments, its output to /dev/null; the largest resident size
// in KiB of the run's processes (the simulator or one of its workers), or -1 when it failed.
long Run(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv{const_cast<char*>(LOTUS_SIM_PATH)};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, LOTUS_SIM_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

// Args: format (0 none, 1 jsonl, 2 text), worker processes, lives, store (0 the run's own
// temporary store, 1 a fresh store file named with --store).
void BM_SimRun(benchmark::State& state)
{
    const std::string format = kFormats[state.range(0)];
    const auto jobs = state.range(1);
    const auto lives = state.range(2);
    const bool named = state.range(3) != 0;
    const std::string store =
        (std::filesystem::temp_directory_path() / ("sim_bench-" + std::to_string(::getpid()) + ".json"))
            .string();
    std::vector<std::string> arguments = {
        "--configs", kConfigs, "--seed",   "1",    "--lives", std::to_string(lives),
        "--options", "random", "--format", format, "--jobs",  std::to_string(jobs)};
    if (named) {
        arguments.insert(arguments.end(), {"--store", store});
    }
    long peakKiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(store);
        state.ResumeTiming();
        peakKiB = Run(arguments);
        if (peakKiB < 0) {
            state.SkipWithError("the simulator failed");
            break;
        }
    }
    std::filesystem::remove(store);
    std::filesystem::remove(store + ".lock");
    state.SetLabel(format + ", " + std::to_string(jobs) + " jobs" + (named ? ", --store" : ""));
    state.counters["lives/s"] =
        benchmark::Counter(static_cast<double>(lives), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakKiB"] = static_cast<double>(peakKiB);
}

}  // namespace

// The formats side by side on one core, then workers; the last two without a store show a
// worker's memory staying flat as the number of lives grows; the last two show what a named
// store costs one process and eight.
BENCHMARK(BM_SimRun)
    ->Args({0, 1, 10000, 0})
    ->Args({1, 1, 10000, 0})
    ->Args({2, 1, 10000, 0})
    ->Args({1, 8, 10000, 0})
    ->Args({0, 8, 2000, 0})
    ->Args({0, 8, 20000, 0})
    ->Args({1, 1, 20000, 1})
    ->Args({1, 8, 20000, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

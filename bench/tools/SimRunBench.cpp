// Whole runs of lotusreach-sim on the shipped data, as a designer starts them: what each output
// format costs next to the rules alone (--format none), what worker processes gain in wall
// time and what they cost in CPU time, with and without a settings store of their own (--store,
// a fresh file each run, in a folder of its own so that no history or achievements other runs
// left beside it change what the lives do), and the peak resident memory of the largest process
// of a run (with workers: of one worker). Each run is one timed iteration, its output sent to
// /dev/null.
//
//   build/release/bench/tools/sim_bench --benchmark_counters_tabular=true

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

const std::string kConfigs = std::string(LOTUS_SOURCE_DIR) + "/resources/configs";
constexpr const char* kFormats[] = {"none", "jsonl", "text"};

// What a run used: the largest resident size in KiB of its processes (the simulator or one of
// its workers) and the CPU time of them all.
struct Usage {
    long peakKiB = 0;
    double cpuSeconds = 0;
};

double Seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Runs the simulator with these arguments, its output to /dev/null; what it used, or absent
// when it failed.
std::optional<Usage> Run(const std::vector<std::string>& arguments)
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
        return std::nullopt;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return Usage{usage.ru_maxrss, Seconds(usage.ru_utime) + Seconds(usage.ru_stime)};
}

// Args: format (0 none, 1 jsonl, 2 text), worker processes, lives, store (0 the run's own
// temporary store, 1 a fresh store file named with --store).
void BM_SimRun(benchmark::State& state)
{
    const std::string format = kFormats[state.range(0)];
    const auto jobs = state.range(1);
    const auto lives = state.range(2);
    const bool named = state.range(3) != 0;
    std::string folder = (std::filesystem::temp_directory_path() / "sim_bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string store = folder + "/store.json";
    std::vector<std::string> arguments = {
        "--configs", kConfigs, "--seed",   "1",    "--lives", std::to_string(lives),
        "--options", "random", "--format", format, "--jobs",  std::to_string(jobs)};
    if (named) {
        arguments.insert(arguments.end(), {"--store", store});
    }
    Usage used;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(store);
        state.ResumeTiming();
        const std::optional<Usage> run = Run(arguments);
        if (!run) {
            state.SkipWithError("the simulator failed");
            break;
        }
        used = *run;
    }
    std::filesystem::remove_all(folder);
    state.SetLabel(format + ", " + std::to_string(jobs) + " jobs" + (named ? ", --store" : ""));
    state.counters["lives/s"] =
        benchmark::Counter(static_cast<double>(lives), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakKiB"] = static_cast<double>(used.peakKiB);
    state.counters["cpuSeconds"] = used.cpuSeconds;
}

}  // namespace

// The formats side by side on one core, then workers; the last two without a store show a
// worker's memory staying flat as the number of lives grows; then what a named store costs one
// process and eight, and the rules alone with a named store on 1, 2, 4 and 8 workers.
BENCHMARK(BM_SimRun)
    ->Args({0, 1, 10000, 0})
    ->Args({1, 1, 10000, 0})
    ->Args({2, 1, 10000, 0})
    ->Args({1, 8, 10000, 0})
    ->Args({0, 8, 2000, 0})
    ->Args({0, 8, 20000, 0})
    ->Args({1, 1, 20000, 1})
    ->Args({1, 8, 20000, 1})
    ->Args({0, 1, 20000, 1})
    ->Args({0, 2, 20000, 1})
    ->Args({0, 4, 20000, 1})
    ->Args({0, 8, 20000, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

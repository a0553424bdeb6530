// What bad input costs: a package entry that declares nearly 2 GB, a device that never ends, a
// whole package read and verified, and a settings store write (temporary file, sync, rename).
// Each reports the peak resident memory of the process after it ran, so a refusal that
// allocated what the input claims would show.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/ConfigFilePack.h"
#include "config/ConfigFileUnpack.h"
#include "config/LZMAHelper.h"
#include "engine/services/FileSystem.h"
#include "engine/services/SettingsStore.h"

namespace {

// The peak resident memory of the process so far, in MiB.
double PeakResidentMiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A package of one entry of 100,000 zero bytes whose size field then claims 1.99 GB.
std::vector<std::uint8_t> HugeDeclaredPackage()
{
    ConfigFilePack pack;
    pack.AddFile("EventTmpl.json", std::vector<std::uint8_t>(100000, 0));
    std::vector<std::uint8_t> bytes = pack.ToBytes();
    const std::size_t area = static_cast<std::size_t>(bytes[0] | (bytes[1] << 8));
    const std::uint32_t claimed = 1990000000;
    for (int i = 0; i < 4; ++i) {
        bytes[area + 5 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(claimed >> (8 * i));
    }
    return bytes;
}

void BM_RefuseHugeDeclaredEntry(benchmark::State& state)
{
    const ConfigFileUnpack unpack(HugeDeclaredPackage());
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(unpack.TryGetFileBytes("EventTmpl.json"));
        } catch (const std::runtime_error&) {
        }
    }
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_RefuseHugeDeclaredEntry);

void BM_RefuseDevZero(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::FileSystem::ReadAllBytes("/dev/zero"));
    }
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_RefuseDevZero);

void BM_ReadAndVerifyShippedPackage(benchmark::State& state)
{
    ConfigFilePack pack;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(LOTUS_SOURCE_DIR) + "/resources/configs")) {
        pack.AddFile(entry.path().filename().string(),
                     *engine::FileSystem::ReadAllBytes(entry.path().string()));
    }
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("lotus-hostile-bench-" + std::to_string(::getpid()) + ".bin"))
                                 .string();
    engine::FileSystem::WriteAllBytes(path, pack.ToBytes());
    for (auto _ : state) {
        const ConfigFileUnpack unpack(path);
        for (const ConfigFileUnpack::EntryRecord& record : unpack.Records()) {
            benchmark::DoNotOptimize(unpack.GetRecordBytes(record));
        }
    }
    std::filesystem::remove(path);
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_ReadAndVerifyShippedPackage)->Unit(benchmark::kMillisecond);

void BM_StoreWrite(benchmark::State& state)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lotus-store-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    engine::SettingsStore& store = engine::SettingsStore::Instance();
    store.Open((folder / "settings.json").string());
    int merits = 0;
    for (auto _ : state) {
        store.SetInt("merits", ++merits);
    }
    std::filesystem::remove_all(folder);
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

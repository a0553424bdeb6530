// What the configuration update's package check costs, and that the frames do not pay for it:
// a check of packages whose entries take long to decompress, the refusal of the audit's package
// of 100 entries of 64 MiB that holds none of the game's files, frames stepped while a worker
// checks and stores a slow package (their count and the longest one), and a download of 2 GiB
// of zeros from a loopback server cut at the package cap. Each reports the peak resident memory
// of the process after it ran.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "config/ConfigFilePack.h"
#include "config/ConfigFileUnpack.h"
#include "config/ConfigPackageCheck.h"
#include "config/LZMAHelper.h"
#include "config/PackageStoreJob.h"
#include "core/MemoryStream.h"
#include "engine/driver/SceneDriver.h"
#include "engine/scene/HttpClient.h"
#include "engine/scene/HttpRequest.h"
#include "engine/services/FileSystem.h"
#include "tests/engine/LoopbackServer.h"

namespace {

// Reads the peak for the whole process, which never falls, so a benchmark run after others reports
// at least their peak. Run one alone with a filter to get its own figure.
double PeakResidentMiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so 204800 becomes 200 MiB. On a platform that counts in bytes
    // the divisor would have to change.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Writes the low byte first: 0x0102 with size 2 gives 02 01. Bytes above `size` are dropped
// without notice, so 65536 with size 2 would give 00 00.
void AppendLE(std::vector<std::uint8_t>& out, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A package of `entries` (name, data area) pairs.
std::vector<std::uint8_t> Package(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries)
{
    std::vector<std::uint8_t> records;
    for (const auto& [name, area] : entries) {
        AppendLE(records, name.size(), 2);
        records.insert(records.end(), name.begin(), name.end());
        AppendLE(records, area.size(), 4);
    }
    std::vector<std::uint8_t> out;
    // The leading 16-bit size counts its own two bytes as well as the records. For the 100 pads
    // the records take 10 * 14 + 90 * 15 = 1490 bytes, so 1492 is written; the records may not
    // exceed 65533 bytes.
    AppendLE(out, records.size() + 2, 2);
    out.insert(out.end(), records.begin(), records.end());
    // The records hold lengths but no offsets, so the data areas must follow in the same order as
    // the records.
    for (const auto& entry : entries) {
        out.insert(out.end(), entry.second.begin(), entry.second.end());
    }
    return out;
}

// One data area of 64 MiB of zeros (about 10 KB), made once.
const std::vector<std::uint8_t>& ZerosArea()
{
    // A static local, so the compression runs on the first call and not again. The buffer of zeros
    // is freed on return, but it has already raised the peak resident memory that the padded runs
    // report.
    static const std::vector<std::uint8_t> area = [] {
        kiln::CoreModule::MemoryStream stream;
        const std::vector<std::uint8_t> zeros(LZMAHelper::kMaxUncompressedSize, 0);
        LZMAHelper::Compress(zeros, static_cast<std::int64_t>(zeros.size()), stream);
        return stream.ToArray();
    }();
    return area;
}

// The shipped configuration's files, then `pads` entries of 64 MiB of zeros (or only the pads
// when `withGameFiles` is false).
std::vector<std::uint8_t> PaddedPackage(int pads, bool withGameFiles)
{
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries;
    if (withGameFiles) {
        ConfigFilePack pack;
        const std::filesystem::path folder =
            std::filesystem::path(LOTUS_SOURCE_DIR) / "resources" / "configs";
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() != ".md") {
                files.push_back(entry.path());
            }
        }
        // Directory order is unspecified; sorting gives the same package on each run.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            pack.AddFile(file.filename().string(), *engine::FileSystem::ReadAllBytes(file.string()));
        }
        // Packs the files and opens the result at once, to get each file's data area in its packed
        // form. The areas can then be written out again next to the pads.
        const ConfigFileUnpack whole(pack.ToBytes());
        for (const ConfigFileUnpack::EntryRecord& record : whole.Records()) {
            // The range is counted from the start of BinData(), not from the start of the package.
            const auto start = whole.BinData().begin() + record.range.start;
            entries.emplace_back(record.name, std::vector<std::uint8_t>(start, start + record.range.length));
        }
    }
    for (int i = 0; i < pads; ++i) {
        entries.emplace_back("pad" + std::to_string(i) + ".bin", ZerosArea());
    }
    return Package(entries);
}

void BM_CheckPaddedPackage(benchmark::State& state)
{
    const int pads = static_cast<int>(state.range(0));
    // Built before the loop, so packing and compressing are not in the measured time.
    const std::vector<std::uint8_t> package = PaddedPackage(pads, true);
    for (auto _ : state) {
        std::string problem;
        if (!ConfigPackageCheck::Open(package, "", problem)) {
            state.SkipWithError(problem.c_str());
        }
    }
    // Counts the decompressed bytes of the pads alone: 4 pads make 256 MiB an iteration. With no
    // pads the rate is zero, as the game's own files are left out.
    state.SetBytesProcessed(state.iterations() * pads * std::int64_t{LZMAHelper::kMaxUncompressedSize});
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}
// The run with 0 pads is the base cost of the game's files; the difference between 4 pads and 1,
// divided by 3, is the cost of one pad.
BENCHMARK(BM_CheckPaddedPackage)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_RefuseHundredHugeEntriesWithoutGameFiles(benchmark::State& state)
{
    // Decompressed, these entries would come to 6400 MiB, so a reported peak far below that shows
    // they were not all held at once.
    const std::vector<std::uint8_t> package = PaddedPackage(100, false);
    for (auto _ : state) {
        std::string problem;
        benchmark::DoNotOptimize(ConfigPackageCheck::Open(package, "", problem));
    }
    state.counters["package_KiB"] = static_cast<double>(package.size()) / 1024.0;
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_RefuseHundredHugeEntriesWithoutGameFiles)->Unit(benchmark::kMicrosecond);

// One iteration is one whole job, seen from the frame loop. Completion is noticed only between
// frames, so the time is rounded up to the next frame: with steps of almost no length, a job of
// 100 ms is seen as done at about 112 ms, after 7 frames.
void BM_FramesWhileAWorkerChecksAndStores(benchmark::State& state)
{
    const std::vector<std::uint8_t> package = PaddedPackage(static_cast<int>(state.range(0)), true);
    const std::string md5 = ConfigPackageCheck::Md5Hex(package);
    // The process id keeps two runs at the same time out of each other's folder, which is removed
    // after the loop.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lotus-update-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    engine::SceneDriver driver;
    double frames = 0;
    double longest = 0;
    for (auto _ : state) {
        const auto job = PackageStoreJob::Store(package, md5, (folder / md5).string());
        while (!job->IsDone()) {
            const auto start = std::chrono::steady_clock::now();
            driver.Step();
            // Only Step() is inside the measured span; the 16 ms sleep that paces the frames is
            // not.
            longest = std::max(
                longest,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        // The result is taken only after IsDone() has ended the frame loop.
        if (!job->TakeResult().package) {
            state.SkipWithError("the package was refused");
        }
    }
    std::filesystem::remove_all(folder);
    // Averaged over the iterations, while the longest frame below is the worst of all of them.
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["longest_frame_ms"] = longest;
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_FramesWhileAWorkerChecksAndStores)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DownloadCutAtThePackageCap(benchmark::State& state)
{
    loopback::LoopbackServer server;
    const bool declared = state.range(0) != 0;
    // The 64 KiB block goes out 32768 times to make 2 GiB. The size_t matters: 2 << 30 does not
    // fit a 32-bit int.
    server.Serve("/config.bin",
                 loopback::Reply::Streamed(std::string(65536, '\0'), size_t{2} << 30, declared));
    double longest = 0;
    for (auto _ : state) {
        const auto request =
            engine::HttpRequest::Get(server.Url() + "config.bin", engine::HttpRequest::Timeouts{5, 60},
                                     ConfigPackageCheck::kMaxPackageBytes);
        // Polls without sleeping, so the download runs as fast as the client can take it, and the
        // longest poll shows the most that one frame would lose to it.
        while (!request->IsDone()) {
            const auto start = std::chrono::steady_clock::now();
            engine::HttpClient::Instance().Poll();
            longest = std::max(
                longest,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        // The cut at the cap has to surface as a network error; a request that ends without one
        // has accepted the body, and the run is reported as failed.
        if (!request->IsNetworkError()) {
            state.SkipWithError("the body was taken");
        }
    }
    state.counters["longest_poll_ms"] = longest;
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_DownloadCutAtThePackageCap)->ArgName("declared")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

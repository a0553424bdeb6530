// Loading the whole configuration from a package of realistic size: a synthetic table set of
// several MB of JSON (ten data tables, tunables, text table, word list) is packed once, then
//   LoadAllConfigs/Package   the full load from the package (decompression + parsing),
//   LoadAllConfigs/Folder    the same load from loose files (parsing, no decompression),
//   Decompress/Package       every entry through ConfigFileUnpack::TryGetFileText,
//   Decompress/PackageBytes  every entry through TryGetFileBytes (no UTF-8 decoding),
//   Decompress/LiblzmaAlone  every entry with a bare liblzma decoder into a ready buffer,
//   JsonParse/Tables         the ten table texts through the JSON parser alone,
//   CheckPackage/Package     the downloader's check that a fetched package is whole (the
//                            header reads and every entry decompresses).
// bytes_per_second counts the uncompressed configuration bytes.
#include <benchmark/benchmark.h>
#include <lzma.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "config/ConfigFilePack.h"
#include "config/ConfigFileUnpack.h"
#include "config/ConfigUpdater.h"
#include "config/ConfigsLoader.h"
#include "config/LZMAHelper.h"
#include "engine/services/FileSystem.h"
#include "engine/services/Log.h"

namespace {

namespace fs = std::filesystem;
using Files = std::vector<std::pair<std::string, std::string>>;

// ---- The synthetic table set. Values and texts vary pseudo-randomly (a fixed seed), so the
// tables compress about as well as hand-written content does rather than like a repeated line.

std::uint32_t Next()
{
    // One state feeds every generator below, so the contents depend on the order of the draws:
    // adding or moving a single Rand call changes all values drawn after it. Unsigned arithmetic
    // wraps modulo 2^32, as the recurrence needs.
    static std::uint32_t state = 12345;
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator have short periods (the lowest one merely alternates), and
    // a modulo would expose them, so the bottom eight are dropped and 24 remain.
    return state >> 8;
}

// Gives 0 to modulo - 1. The modulo must be positive: zero would divide by zero, and a negative
// one would turn into a huge unsigned number.
int Rand(int modulo)
{
    return static_cast<int>(Next() % static_cast<std::uint32_t>(modulo));
}

// `length` characters drawn from a few hundred common CJK characters.
std::string Words(int length)
{
    std::string text;
    for (int i = 0; i < length; ++i) {
        // 600 code points spaced 7 apart, from 0x4E00 up to 0x5E61. All lie in the range that
        // UTF-8 encodes in three bytes, which the fixed three-byte pattern below relies on.
        const char32_t c = 0x4E00 + static_cast<char32_t>(Rand(600)) * 7;
        // The code point is split into 4, 6 and 6 bits: 0x4E00 becomes E4 B8 80. A text of 20
        // characters therefore takes 60 bytes.
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

// A JSON array of count numbers from 0 to modulo - 1; IntList(3, 5) may give [2,0,4].
std::string IntList(int count, int modulo)
{
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
        text += (i ? "," : "") + std::to_string(Rand(modulo));
    }
    return text + "]";
}

// Wraps the rows in the {"data":[...]} object. The separator goes before each row except the
// first, because JSON allows no trailing comma. The rows are generated in index order, which keeps
// the draws repeatable.
std::string Table(int rows, const std::function<std::string(int)>& row)
{
    std::string text = "{\"data\":[\n";
    for (int i = 0; i < rows; ++i) {
        text += (i ? ",\n" : "") + row(i);
    }
    return text + "\n]}";
}

Files MakeTableSet()
{
    Files files;
    files.emplace_back("GAMECFG.json", R"({"skill_gcd":1.5,"trade_tax":5})");
    // Four rows form one event group, so 16000 rows fill groups 1 to 4000. Every fifth row names
    // the following group as its next: row 0 is in group 1 and leads to group 2, and the last such
    // row, 15995, leads to group 4000, which still exists.
    files.emplace_back(
        "EventTmpl.json", Table(16000, [](int i) {
            // The quotes inside the link tag need a backslash in the JSON itself, hence the triple
            // backslash here. Words yields only CJK characters, so its text never needs escaping.
            return "{\"id\":" + std::to_string(i + 1) + ",\"eventGroupId\":" + std::to_string(i / 4 + 1) +
                   ",\"nextEventGroupId\":" + std::to_string(i % 5 == 0 ? i / 4 + 2 : 0) +
                   ",\"eventGroupIdWeight\":" + std::to_string(10 + Rand(90)) + ",\"desc\":\"{name}" +
                   Words(20 + Rand(40)) + "，{exp}" + Words(5 + Rand(20)) +
                   "<link=\\\"evt:" + std::to_string(i / 4 + 3) + "\\\">" + Words(2) +
                   "</link>\",\"rewardTalent\":" + std::to_string(i % 13 == 0 ? i % 200 + 1 : 0) +
                   ",\"rewardAttr\":" + IntList(6, 10) + ",\"changeVar\":\"v" + std::to_string(Rand(500)) +
                   "+=" + std::to_string(Rand(9)) + ";\",\"header\":\"" + Words(2 + Rand(3)) + "\"" +
                   ",\"varCdt\":\"v" + std::to_string(Rand(500)) + "<" + std::to_string(Rand(20)) +
                   "\",\"attrCdt\":" + IntList(3, 5) + ",\"talentCdt\":" + IntList(2, 2) + "}";
        }));
    files.emplace_back(
        "TriggerTmpl.json", Table(6000, [](int i) {
            // The group number cycles through 1 to 4000, the groups the event table defines, so no
            // trigger points to a missing one. Each age window spans 40 years, from 0-40 up to
            // 79-119.
            return "{\"id\":" + std::to_string(i + 1) + ",\"minState\":" + std::to_string(i % 9) +
                   ",\"maxState\":" + std::to_string(i % 9 + 3) + ",\"ageMin\":" + std::to_string(i % 80) +
                   ",\"ageMax\":" + std::to_string(i % 80 + 40) +
                   ",\"eventGroupId\":" + std::to_string(i % 4000 + 1) +
                   ",\"pro\":" + std::to_string(Rand(10000)) + ",\"proAdd\":" + IntList(4, 9) +
                   ",\"triggerTime\":" + std::to_string(i % 6) + "}";
        }));
    // Ids 1 to 1500 include the talents 1 to 200 that the event rows hand out as rewards.
    files.emplace_back("RoleTalent.json", Table(1500, [](int i) {
                           return "{\"id\":" + std::to_string(i + 1) + ",\"name\":\"天赋" +
                                  std::to_string(i) + "\",\"describe\":\"" + Words(15 + Rand(25)) +
                                  "\",\"costMerit\":" + std::to_string(i % 50) +
                                  ",\"randomPro\":" + std::to_string(i % 100) +
                                  ",\"attrType\":" + IntList(3, 9) + ",\"attrValue\":" + IntList(3, 5) + "}";
                       }));
    // Unlike the other generated tables, ids start at 0 here, matching the triggers' minState,
    // which also starts at 0. With 40 rows breachProbability falls from 9000 to 5100; it would
    // turn negative past row 90.
    files.emplace_back("RoleState.json", Table(40, [](int i) {
                           return "{\"id\":" + std::to_string(i) + ",\"stateName\":\"境界" +
                                  std::to_string(i) + "\",\"life\":" + std::to_string(80 + i * 50) +
                                  ",\"breachProbability\":" + std::to_string(9000 - i * 100) +
                                  ",\"exp\":" + std::to_string(i * i * 100) +
                                  ",\"forceValue\":" + std::to_string(i * 10) + "}";
                       }));
    // basePro counts down from 100 to 41, so it stays positive as long as there are no more than
    // 100 rows.
    files.emplace_back("RoleSpiritRoot.json", Table(60, [](int i) {
                           return "{\"id\":" + std::to_string(i + 1) + ",\"name\":\"灵根" +
                                  std::to_string(i) + "\",\"expAdd\":" + std::to_string(i % 10 + 1) +
                                  ",\"basePro\":" + std::to_string(100 - i) +
                                  ",\"destinyPro\":" + std::to_string(i % 7) +
                                  ",\"physicalPro\":" + std::to_string(i % 5) + "}";
                       }));
    // The + 1 keeps every weight between 1 and 20, never zero.
    files.emplace_back("HeaderImage.json", Table(3000, [](int i) {
                           return "{\"id\":" + std::to_string(i + 1) + ",\"sex\":" + std::to_string(i % 3) +
                                  ",\"minFaceScore\":" + std::to_string(i % 50) +
                                  ",\"maxFaceScore\":" + std::to_string(i % 50 + 50) +
                                  ",\"resId\":" + std::to_string(1000 + i) +
                                  ",\"partId\":" + std::to_string(i % 7) +
                                  ",\"weight\":" + std::to_string(i % 20 + 1) + "}";
                       }));
    // Names are drawn independently, so the same one can occur under several ids.
    files.emplace_back("SurName.json", Table(4000, [](int i) {
                           return "{\"id\":" + std::to_string(i + 1) + ",\"surName\":\"" +
                                  Words(1 + Rand(2)) + "\"}";
                       }));
    files.emplace_back("MaleName.json", Table(8000, [](int i) {
                           return "{\"id\":" + std::to_string(i + 1) + ",\"name\":\"" + Words(1 + Rand(2)) +
                                  "\"}";
                       }));
    files.emplace_back("FemaleName.json", Table(8000, [](int i) {
                           return "{\"id\":" + std::to_string(i + 1) + ",\"name\":\"" + Words(1 + Rand(2)) +
                                  "\"}";
                       }));
    // Defines v0 to v499, exactly the variables that changeVar and varCdt in the event rows can
    // name through Rand(500).
    files.emplace_back("VarTmpl.json", Table(500, [](int i) {
                           return "{\"id\":" + std::to_string(i + 1) + ",\"name\":\"v" + std::to_string(i) +
                                  "\",\"varType\":" + std::to_string(i % 4) + ",\"initValue\":\"" +
                                  std::to_string(i % 3) + "\"}";
                       }));
    std::string text;
    for (int i = 0; i < 4000; ++i) {
        // The drawn words contain neither a colon nor a line break, so each line stays one key and
        // one text. The part after {0} can be empty, since Rand(10) may give 0.
        text += "TXT_" + std::to_string(i) + ":" + Words(8 + Rand(30)) + "{0}" + Words(Rand(10)) + "\n";
    }
    for (int i = 0; i < 50; ++i) {
        // A pair of numbers for each key, for example VAL_7:7,14.
        text += "VAL_" + std::to_string(i) + ":" + std::to_string(i) + "," + std::to_string(i * 2) + "\n";
    }
    files.emplace_back("textConfig.txt", text);
    std::string words;
    for (int i = 0; i < 6000; ++i) {
        // One word of two to four characters on each line.
        words += Words(2 + Rand(3)) + "\n";
    }
    files.emplace_back("textFilter.txt", words);
    return files;
}

// The table set as loose files, as a package in memory and as a package file.
struct TableSet {
    Files files;
    // The sum of the uncompressed contents, the basis of bytes_per_second, so package and folder
    // runs can be compared directly.
    std::int64_t totalBytes = 0;
    std::vector<std::uint8_t> package;
    // Holds the loose files in its subfolder "files" and the package file beside that subfolder.
    fs::path folder;
    std::string packageFile;
};

// Builds the set on the first call and returns the same object afterwards. Each benchmark calls it
// before its loop, so generating and packing are never timed, whichever benchmark a filter lets
// run first.
const TableSet& Set()
{
    static const TableSet set = [] {
        engine::Log::SetConsoleOutput(false);
        TableSet s;
        s.files = MakeTableSet();
        s.folder = fs::temp_directory_path() / ("config-bench-" + std::to_string(::getpid()));
        // The loose files get their own subfolder, so config.bin is not in the folder that
        // LoadAllConfigs/Folder loads. The process id in the parent's name keeps simultaneous runs
        // apart.
        fs::create_directories(s.folder / "files");
        ConfigFilePack pack;
        for (const auto& [name, content] : s.files) {
            s.totalBytes += static_cast<std::int64_t>(content.size());
            pack.AddFile(name, std::span<const std::uint8_t>(
                                   reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
            engine::FileSystem::WriteAllText((s.folder / "files" / name).string(), content);
        }
        s.package = pack.ToBytes();
        s.packageFile = (s.folder / "config.bin").string();
        engine::FileSystem::WriteAllBytes(s.packageFile, s.package);
        // Goes to standard error so that it does not mix into the benchmark report on standard
        // output.
        std::fprintf(stderr, "table set: %zu files, %.2f MB of configuration, package %.2f MB\n",
                     s.files.size(), s.totalBytes / 1e6, s.package.size() / 1e6);
        return s;
    }();
    return set;
}

// ---- Benchmarks.

void BM_LoadAllConfigs_Package(benchmark::State& state)
{
    const TableSet& set = Set();
    ConfigsLoader& loader = ConfigsLoader::Instance();
    int version = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every pass gives the loader a fresh version string (bench-1, bench-2, ...) with the
        // timer paused, so only LoadAllConfigs itself is measured.
        loader.InitFileProviderForBin(set.packageFile, "bench-" + std::to_string(++version));
        state.ResumeTiming();
        loader.LoadAllConfigs();
    }
    state.SetBytesProcessed(state.iterations() * set.totalBytes);
}
BENCHMARK(BM_LoadAllConfigs_Package)->Name("LoadAllConfigs/Package")->Unit(benchmark::kMillisecond);

void BM_LoadAllConfigs_Folder(benchmark::State& state)
{
    const TableSet& set = Set();
    for (auto _ : state) {
        // The timed call takes the folder path each time, so the reading of the loose files counts
        // towards the result.
        ConfigsLoader::Instance().LoadAllConfigsFromFolder((set.folder / "files").string());
    }
    state.SetBytesProcessed(state.iterations() * set.totalBytes);
}
BENCHMARK(BM_LoadAllConfigs_Folder)->Name("LoadAllConfigs/Folder")->Unit(benchmark::kMillisecond);

void BM_Decompress_Package(benchmark::State& state)
{
    const TableSet& set = Set();
    // Constructed once outside the loop: opening the package is not measured, but finding each
    // entry by name is.
    const ConfigFileUnpack unpack(set.package);
    for (auto _ : state) {
        for (const auto& [name, content] : set.files) {
            benchmark::DoNotOptimize(unpack.TryGetFileText(name));
        }
    }
    state.SetBytesProcessed(state.iterations() * set.totalBytes);
}
BENCHMARK(BM_Decompress_Package)->Name("Decompress/Package")->Unit(benchmark::kMillisecond);

void BM_Decompress_PackageBytes(benchmark::State& state)
{
    const TableSet& set = Set();
    // The same set-up and loop as the text benchmark, so the difference between the two results is
    // the cost of turning bytes into text.
    const ConfigFileUnpack unpack(set.package);
    for (auto _ : state) {
        for (const auto& [name, content] : set.files) {
            benchmark::DoNotOptimize(unpack.TryGetFileBytes(name));
        }
    }
    state.SetBytesProcessed(state.iterations() * set.totalBytes);
}
BENCHMARK(BM_Decompress_PackageBytes)->Name("Decompress/PackageBytes")->Unit(benchmark::kMillisecond);

void BM_Decompress_LiblzmaAlone(benchmark::State& state)
{
    const TableSet& set = Set();
    const ConfigFileUnpack unpack(set.package);
    // As large as all entries together, hence large enough for any single one. Each entry is
    // decoded to its start over the previous one, which keeps allocation of the output out of the
    // timing.
    std::vector<std::uint8_t> output(static_cast<std::size_t>(set.totalBytes));
    for (auto _ : state) {
        for (const auto& record : unpack.Records()) {
            const std::uint8_t* area = set.package.data() + record.range.start;
            const auto size = static_cast<std::uint32_t>(unpack.UncompressedSize(record));
            lzma_options_lzma options{};
            // The first byte of an entry packs three LZMA parameters as (pb * 5 + lp) * 9 + lc.
            // For 93 this gives lc = 93 % 9 = 3, lp = 10 % 5 = 0 and pb = 93 / 45 = 2.
            options.lc = area[0] % 9;
            options.lp = area[0] / 9 % 5;
            options.pb = area[0] / 45;
            // Must not be smaller than the dictionary the entry was packed with, or matches
            // reaching further back would fail to decode.
            options.dict_size = LZMAHelper::kEncoderDictionarySize;
            // A raw stream does not carry its own length, so this filter takes it from the
            // options. The high half stays zero from the initialisation, which suffices for a
            // 32-bit size.
            options.ext_size_low = size;
            // The LZMA_VLI_UNKNOWN entry ends the chain; liblzma reads filters until it meets it.
            const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
            lzma_stream stream = LZMA_STREAM_INIT;
            if (lzma_raw_decoder(&stream, filters) != LZMA_OK) {
                throw std::runtime_error("liblzma decoder");
            }
            // The raw decoder expects compressed data only, so the entry's header is skipped here
            // and subtracted from the input length below.
            stream.next_in = area + LZMAHelper::kHeaderSize;
            stream.avail_in = static_cast<std::size_t>(record.range.length - LZMAHelper::kHeaderSize);
            stream.next_out = output.data();
            stream.avail_out = size;
            // All the input is present, so one call with LZMA_FINISH must reach the end of the
            // stream; any other result means damaged or incomplete data. An empty entry has
            // nothing to decode and is passed over.
            if (size > 0 && lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END) {
                throw std::runtime_error("liblzma decode");
            }
            // Frees the decoder's memory, since each entry sets up a new decoder.
            lzma_end(&stream);
            benchmark::DoNotOptimize(output.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * set.totalBytes);
}
BENCHMARK(BM_Decompress_LiblzmaAlone)->Name("Decompress/LiblzmaAlone")->Unit(benchmark::kMillisecond);

void BM_JsonParse_Tables(benchmark::State& state)
{
    const TableSet& set = Set();
    // Counted separately because totalBytes also includes the two text files, which are not parsed
    // here.
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (const auto& [name, content] : set.files) {
            // Also lets the small GAMECFG.json through, besides the ten tables.
            if (name.ends_with(".json")) {
                benchmark::DoNotOptimize(nlohmann::json::parse(content));
                bytes += static_cast<std::int64_t>(content.size());
            }
        }
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_JsonParse_Tables)->Name("JsonParse/Tables")->Unit(benchmark::kMillisecond);

}  // namespace

void BM_CheckPackage_Package(benchmark::State& state)
{
    const TableSet& set = Set();
    for (auto _ : state) {
        // A result that tests true reports a problem, so the run is marked as an error rather than
        // giving a time for a package that failed the check.
        if (ConfigUpdater::CheckPackage(set.package, "")) {
            state.SkipWithError("the package is not whole");
        }
    }
    state.SetBytesProcessed(state.iterations() * set.totalBytes);
}
BENCHMARK(BM_CheckPackage_Package)->Name("CheckPackage/Package")->Unit(benchmark::kMillisecond);

// lotusreach-sim: plays whole lives of Lotus Reach without a window, through the same role,
// main screen and event code as the game, and reports what happened.

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <CLI/CLI.hpp>

#include "engine/services/FileSystem.h"
#include "engine/services/InstalledResources.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/services/SettingsStore.h"
#include "role/LifeSave.h"
#include "role/PlayerRecords.h"
#include "role/RoleAttributes.h"
#include "tools/lotusreach-sim/HtmlReport.h"
#include "tools/lotusreach-sim/InteractivePlay.h"
#include "tools/lotusreach-sim/LifeRuns.h"
#include "tools/lotusreach-sim/LifeSimulator.h"
#include "tools/lotusreach-sim/SimConfigLoader.h"
#include "tools/lotusreach-sim/SimOptions.h"
#include "tools/lotusreach-sim/SimStatistics.h"
#include "tools/lotusreach-sim/TemporaryStore.h"

namespace {

// `piece` as a whole integer, or absent (not a number, trailing text, out of range).
std::optional<int> ParseInt(const std::string& piece)
{
    int value = 0;
    const char* end = piece.data() + piece.size();
    const auto [stop, error] = std::from_chars(piece.data(), end, value);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// The one-line refusal of a bad value of `option`.
std::invalid_argument BadValue(const std::string& option, const std::string& value)
{
    return std::invalid_argument(option + ": bad value " + value);
}

// "1,2,3" as integers.
std::vector<int> ParseIdList(const std::string& text)
{
    std::vector<int> ids;
    std::stringstream in(text);
    std::string piece;
    while (std::getline(in, piece, ',')) {
        if (piece.empty()) {
            continue;
        }
        const std::optional<int> id = ParseInt(piece);
        if (!id) {
            throw BadValue("--talents", piece);
        }
        ids.push_back(*id);
    }
    return ids;
}

// "KIND=N,KIND=N" as (kind, count) pairs; a count is never negative.
std::vector<std::pair<int, int>> ParseAlloc(const std::string& text)
{
    std::vector<std::pair<int, int>> alloc;
    std::stringstream in(text);
    std::string piece;
    while (std::getline(in, piece, ',')) {
        if (piece.empty()) {
            continue;
        }
        const size_t equals = piece.find('=');
        if (equals == std::string::npos) {
            throw BadValue("--alloc", piece);
        }
        const std::optional<int> kind = ParseInt(piece.substr(0, equals));
        const std::optional<int> count = ParseInt(piece.substr(equals + 1));
        // Only the kinds the allocation screen places points into.
        if (!kind || !count || *count < 0 || !RoleAttributes::IsAttributeKind(*kind)) {
            throw BadValue("--alloc", piece);
        }
        alloc.emplace_back(*kind, *count);
    }
    return alloc;
}

// Points the configuration loader at the chosen source and creates the simulator, whose
// controller loads the configuration; null, the reason printed, when either fails.
std::unique_ptr<LifeSimulator> StartSimulator(const SimOptions& options, MessageWriter& writer,
                                              SimStatistics* statistics)
{
    std::optional<std::string> failure = SimConfigLoader::Load(options);
    std::unique_ptr<LifeSimulator> simulator;
    if (!failure) {
        simulator = std::make_unique<LifeSimulator>(options, writer, statistics);
        failure = simulator->LoadFailure();
    }
    if (!failure) {
        failure = SimConfigLoader::CheckTables(options);
    }
    if (failure) {
        std::cerr << "lotusreach-sim: " << *failure << "\n";
        return nullptr;
    }
    return simulator;
}

// The interactive mode: the player's settings store (or the one named), written at every change;
// colours when standard output is a terminal and NO_COLOR is not set.
int PlayInteractively(const SimOptions& options)
{
    const std::string storeFile = options.storeFile.value_or(
        engine::FileSystem::Combine(engine::FileSystem::PersistentDataPath(), "settings.json"));
    if (const std::optional<std::string> failure = engine::SettingsStore::Instance().Open(storeFile)) {
        std::cerr << "lotusreach-sim: " << *failure << "\n";
        return 1;
    }
    MessageWriter writer(stdout, SimOptions::OutputFormat::text);
    const char* noColour = std::getenv("NO_COLOR");
    writer.SetAnsiColours(::isatty(STDOUT_FILENO) == 1 && (noColour == nullptr || *noColour == '\0'));
    const std::unique_ptr<LifeSimulator> simulator = StartSimulator(options, writer, nullptr);
    if (!simulator) {
        return 1;
    }
    InteractivePlay play(*simulator, writer, std::cin, stdout);
    const int status = play.Run();
    std::fflush(stdout);
    return status;
}

// A file the run writes at its end (--stats, --report): refused before any life is played when
// it names a folder or lies in a folder that does not exist.
const CLI::Validator kOutputFile(
    [](const std::string& path) -> std::string {
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            return path + " is a folder";
        }
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
            return "no folder " + folder.string();
        }
        return {};
    },
    "FILE");

}  // namespace

int main(int argc, char** argv)
{
    SimOptions options;
    CLI::App cli{
        "Plays whole lives of Lotus Reach in the terminal, pressing the next-year button as a player would."};
    std::string configsDir;
    std::string packageFile;
    std::string storeFile;
    std::string statsFile;
    uint64_t seed = 0;
    std::string talents;
    std::string alloc;
    std::string optionChoice = "first";
    std::string format = "text";
    std::string surname;
    std::string name;
    auto* configsOption = cli.add_option("--configs", configsDir, "folder of loose configuration files")
                              ->check(CLI::ExistingDirectory);
    cli.add_option("--package", packageFile, "configuration package file")
        ->check(CLI::ExistingFile)
        ->excludes(configsOption);
    cli.add_option("--store", storeFile, "persistent integer settings store (merits, lives)");
    auto* seedOption =
        cli.add_option(
               "--seed", seed,
               "seed of every random source (each life is seeded from it and its number); default: the clock")
            ->check([](const std::string& text) {
                return engine::Random::ParseSeed(text) ? std::string()
                                                       : std::string(engine::Random::kSeedRule);
            });
    cli.add_option("--lives", options.lives, "lives to play")->check(CLI::NonNegativeNumber);
    cli.add_option("--jobs", options.jobs,
                   "worker processes that play the lives (the output is the same for any number)")
        ->check(CLI::Range(1, 256));
    auto* surnameOption = cli.add_option("--surname", surname, "the role's surname");
    auto* nameOption = cli.add_option("--name", name, "the role's given name");
    cli.add_option("--sex", options.sex, "0 random, 1 male, 2 female")->check(CLI::Range(0, 2));
    cli.add_option("--talents", talents, "talent ids bought at creation: ID,ID,...");
    cli.add_option("--alloc", alloc, "allocation points: KIND=N,...");
    cli.add_option("--options", optionChoice, "which open option to click")
        ->check(CLI::IsMember({"first", "last", "random"}));
    cli.add_option("--max-presses", options.maxPresses, "presses per life before it is abandoned")
        ->check(CLI::PositiveNumber);
    cli.add_option("--format", format,
                   "output format: text (as a player reads it), jsonl (one JSON object per message and per "
                   "life's summary) or none (only --stats and --report are written)")
        ->check(CLI::IsMember({"text", "jsonl", "none"}));
    auto* statsOption =
        cli.add_option("--stats", statsFile, "write a JSON statistics report here")->check(kOutputFile);
    std::string reportFile;
    auto* reportOption = cli.add_option("--report", reportFile,
                                        "write the statistics as one HTML page with charts here (FILE.html)")
                             ->check(kOutputFile);
    cli.add_flag(
        "--interactive", options.interactive,
        "play one life after another yourself: create the role, place the points, press Enter for each year");
    cli.footer(
        "Exit status: 0 when the run went through cleanly; 1 for a usage error or input that cannot be read "
        "(configuration, package, settings store); 2 when the run completed but errors were logged during it "
        "(configuration errors met by the lives, a life abandoned at --max-presses, a store that could not "
        "be "
        "written).");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Usage errors exit with 1 like every other failure; --help exits with 0.
        return cli.exit(error) == 0 ? 0 : 1;
    }

    try {
        options.talents = ParseIdList(talents);
        options.alloc = ParseAlloc(alloc);
    } catch (const std::exception& error) {
        std::cerr << "lotusreach-sim: " << error.what() << "\n";
        return 1;
    }
    if (!configsDir.empty()) {
        options.configsDir = configsDir;
    }
    if (!packageFile.empty()) {
        options.packageFile = packageFile;
    }
    if (!storeFile.empty()) {
        options.storeFile = storeFile;
    }
    if (*seedOption) {
        options.seed = seed;
    }
    if (*surnameOption) {
        options.surname = surname;
    }
    if (*nameOption) {
        options.name = name;
    }
    if (*statsOption) {
        options.statsFile = statsFile;
    }
    if (*reportOption) {
        options.reportFile = reportFile;
    }
    options.options = optionChoice == "last"     ? SimOptions::OptionChoice::last
                      : optionChoice == "random" ? SimOptions::OptionChoice::random
                                                 : SimOptions::OptionChoice::first;
    options.format = format == "jsonl"  ? SimOptions::OutputFormat::jsonl
                     : format == "none" ? SimOptions::OutputFormat::none
                                        : SimOptions::OutputFormat::text;

    // An installed simulator reads the data installed beside it.
    engine::InstalledResources::Use();

    // One seed replays the whole run: the start-up from it, each life from it and the life's number.
    const uint64_t runSeed = options.seed.value_or(
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    engine::Random::SeedAll(runSeed);

    if (options.interactive) {
        return PlayInteractively(options);
    }

    // A temporary store only when no store is named; it cannot be made when TMPDIR is missing,
    // not a folder or not writable.
    std::optional<TemporaryStore> temporaryStore;
    if (!options.storeFile) {
        try {
            temporaryStore.emplace();
        } catch (const std::exception& error) {
            std::cerr << "lotusreach-sim: " << error.what() << "\n";
            return 1;
        }
    }
    engine::SettingsStore& store = engine::SettingsStore::Instance();
    if (const std::optional<std::string> failure =
            store.Open(options.storeFile ? *options.storeFile : temporaryStore->Path())) {
        std::cerr << "lotusreach-sim: " << *failure << "\n";
        return 1;
    }
    // Merits change many times a second here: the store is written after each life instead.
    store.SetDeferredWrites(true);
    // Every life of a run starts from the same point: the history and the achievements are read
    // from the store's folder but not changed, and each life's statistics count every
    // achievement it meets.
    PlayerRecords::Instance().SetKeeping(false);
    LifeSave::Instance().SetKeeping(false);

    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);

    SimStatistics statistics;
    MessageWriter writer(stdout, options.format);
    const std::unique_ptr<LifeSimulator> simulator =
        StartSimulator(options, writer, options.WantsStatistics() ? &statistics : nullptr);
    if (!simulator) {
        return 1;
    }
    if (std::optional<std::string> refusal = simulator->ResolveTalents()) {
        std::cerr << "lotusreach-sim: " << *refusal << "\n";
        return 1;
    }
    LifeRuns runs(options, *simulator, statistics, runSeed);
    LifeRuns::Result result;
    try {
        result = runs.Run(options.jobs);
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::cerr << "lotusreach-sim: " << error.what() << "\n";
        return 1;
    }
    std::fflush(stdout);
    if (result.refusal) {
        std::cerr << "lotusreach-sim: " << *result.refusal << "\n";
        return 1;
    }
    // Each life's progress was stored after it (a store that cannot be written has said so once
    // for that life); the temporary store needs no last write.
    if (options.statsFile) {
        const std::string report =
            statistics.Report().dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
        if (!engine::FileSystem::WriteAllText(*options.statsFile, report + "\n")) {
            std::cerr << "lotusreach-sim: cannot write " << *options.statsFile << "\n";
            return 1;
        }
        std::cerr << statistics.Summary();
    }
    if (options.reportFile &&
        !engine::FileSystem::WriteAllText(*options.reportFile, HtmlReport::Render(statistics.Report()))) {
        std::cerr << "lotusreach-sim: cannot write " << *options.reportFile << "\n";
        return 1;
    }
    // Errors logged during the lives (configuration errors, a store that cannot be written)
    // let the run complete and make its status 2.
    return result.errorsLogged > 0 ? 2 : 0;
}

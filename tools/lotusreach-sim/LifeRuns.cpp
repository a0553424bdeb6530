#include "tools/lotusreach-sim/LifeRuns.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/services/SettingsStore.h"
#include "role/GameData.h"
#include "tools/lotusreach-sim/SharedProgress.h"
#include "tools/lotusreach-sim/SimStatistics.h"

namespace {

// What a worker sends for each life it played (then the life's record as JSON, its output and
// its log lines), and once at the end with life 0 (then its statistics report as JSON, in the
// record's place).
struct FrameHeader {
    int32_t life = 0;
    int64_t errorsLogged = 0;
    uint64_t recordSize = 0;
    uint64_t outSize = 0;
    uint64_t errSize = 0;
};

// What a worker tells of a life besides its output: how it ended, its summary, and what it did
// with the merit total.
nlohmann::ordered_json LifeRecord(const LifeSimulator::LifeEnd& end,
                                  const LifeSimulator::LifeSummary& summary, int32_t start,
                                  const GameData::MeritJournal& journal)
{
    nlohmann::ordered_json changes = nlohmann::ordered_json::array();
    for (const GameData::MeritChange& change : journal.changes) {
        changes.push_back({change.amount, change.spent, change.accepted});
    }
    return {{"refusal", end.refusal ? nlohmann::ordered_json(*end.refusal) : nlohmann::ordered_json()},
            {"abandoned", end.abandoned},
            {"optionsClicked", end.optionsClicked},
            {"summary", LifeSimulator::SummaryToJson(summary)},
            {"start", start},
            {"meritChanges", changes},
            {"totalRead", journal.totalRead},
            {"earningsRead", journal.earningsRead}};
}

// The journal in a life's record.
GameData::MeritJournal JournalOf(const nlohmann::ordered_json& record)
{
    GameData::MeritJournal journal;
    for (const nlohmann::ordered_json& change : record.at("meritChanges")) {
        journal.changes.push_back(
            {change.at(0).get<int32_t>(), change.at(1).get<bool>(), change.at(2).get<bool>()});
    }
    journal.totalRead = record.at("totalRead").get<bool>();
    journal.earningsRead = record.at("earningsRead").get<bool>();
    return journal;
}

// Moves a life played from the total `start` with `journal` to `merits`: replays its changes,
// leaving the total and the life's earnings it ends with; false when the life would have
// played otherwise from `merits` (it read the total, which differs, or its earnings, and the
// rules would take or refuse another change).
bool MoveLife(const GameData::MeritJournal& journal, int32_t start, int32_t& merits, int32_t& earnings)
{
    const bool totalMoved = merits != start;
    bool sameChangesTaken = true;
    earnings = 0;
    for (const GameData::MeritChange& change : journal.changes) {
        sameChangesTaken =
            sameChangesTaken && GameData::ApplyMeritChange(merits, earnings, change) == change.accepted;
    }
    return !(journal.totalRead && totalMoved) && !(journal.earningsRead && !sameChangesTaken);
}

// How many lives per worker a worker may run ahead of the last life concluded.
constexpr int kLivesAhead = 32;

// How long this process waits for a life to be taken before it looks for a failed worker.
constexpr std::chrono::milliseconds kOwnerWait{100};

// Whether the worker `pid` ended otherwise than cleanly (left to be collected).
bool Failed(pid_t pid)
{
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid && (info.si_code != CLD_EXITED || info.si_status != 0);
}

// Throws when a worker's pipe ended early.
void Expect(bool received)
{
    if (!received) {
        throw std::runtime_error("a worker ended before it sent its lives");
    }
}

// Standard output and standard error sent nowhere while the object lives.
class SilencedOutput {
public:
    SilencedOutput()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
            saved.push_back(::dup(fd));
            ::dup2(nowhere, fd);
        }
        ::close(nowhere);
    }
    ~SilencedOutput()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
            ::dup2(saved[static_cast<size_t>(fd - STDOUT_FILENO)], fd);
            ::close(saved[static_cast<size_t>(fd - STDOUT_FILENO)]);
        }
    }
    SilencedOutput(const SilencedOutput&) = delete;
    SilencedOutput& operator=(const SilencedOutput&) = delete;

private:
    std::vector<int> saved;
};

bool WriteAll(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t size)
{
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

std::string ReadText(int fd, uint64_t size)
{
    std::string text(size, '\0');
    Expect(ReadAll(fd, text.data(), text.size()));
    return text;
}

// Moves `size` bytes from the pipe `from` to the file descriptor `to`: spliced in the kernel
// where both ends allow it, copied through a buffer otherwise. False when the pipe ends early.
bool PassOn(int from, int to, uint64_t size)
{
    while (size > 0) {
        const ssize_t moved = ::splice(from, nullptr, to, nullptr, size, SPLICE_F_MOVE);
        if (moved > 0) {
            size -= static_cast<uint64_t>(moved);
            continue;
        }
        if (moved < 0 && errno == EINTR) {
            continue;
        }
        if (moved == 0) {
            return false;
        }
        // This output takes no splice: copy.
        char buffer[1 << 16];
        while (size > 0) {
            const size_t chunk = std::min<uint64_t>(size, sizeof buffer);
            if (!ReadAll(from, buffer, chunk) || !WriteAll(to, buffer, chunk)) {
                return false;
            }
            size -= chunk;
        }
    }
    return true;
}

// One of this process's standard streams captured in an in-memory file, taken out life by life.
class CapturedStream {
public:
    CapturedStream(std::FILE* stream, const char* name) : stream(stream), fd(::memfd_create(name, 0))
    {
        if (fd < 0 || ::dup2(fd, ::fileno(stream)) < 0) {
            throw std::runtime_error("cannot capture a worker's output");
        }
    }
    // What was written since the last call.
    std::string Take()
    {
        std::fflush(stream);
        const off_t size = ::lseek(fd, 0, SEEK_END);
        std::string text(static_cast<size_t>(size < 0 ? 0 : size), '\0');
        if (text.empty()) {
            // Nothing written: nothing to empty either.
            return text;
        }
        if (::pread(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
            throw std::runtime_error("cannot read a worker's output");
        }
        if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
            throw std::runtime_error("cannot reuse a worker's output");
        }
        return text;
    }

private:
    std::FILE* stream;
    int fd;
};

// Counts the error lines logged from now on into `errors`; returns the listener's id.
int CountErrors(int64_t& errors)
{
    return engine::Log::AddListener([&errors](engine::LogLevel level, std::string_view) {
        errors += level == engine::LogLevel::Error ? 1 : 0;
    });
}

}  // namespace

LifeRuns::LifeRuns(const SimOptions& options, LifeSimulator& simulator, SimStatistics& statistics,
                   uint64_t seed)
    : options(options), simulator(simulator), statistics(statistics), seed(seed)
{
    GameData& gameData = GameData::Instance();
    startLoop = gameData.GetAttrValue(AttrEntryShowType::role_loop);
    // A new role is made over the previous role's variables, which draw their initial values
    // once more as they are cleared: the first life is given variables too, so that every life
    // starts alike.
    gameData.GetVarContext().LoadVarTmpls();
}

LifeRuns::Result LifeRuns::Run(int jobs)
{
    Result result;
    const int listener = CountErrors(result.errorsLogged);
    lastWrite = std::chrono::steady_clock::now();
    jobs = std::min(jobs, options.lives - 1);
    if (jobs <= 1 || simulator.BuysTalents()) {
        // Talents are paid from the total each life starts with: the lives are played in order.
        RunHere(1, result);
    } else {
        // The first life shows whether the lives read the merit total; if they do, they are
        // played in order here.
        GameData::MeritJournal journal;
        GameData::Instance().KeepMeritJournal(&journal);
        const bool played = PlayHere(1, result);
        GameData::Instance().KeepMeritJournal(nullptr);
        if (played) {
            if (journal.totalRead) {
                RunHere(2, result);
            } else {
                RunOnWorkers(jobs, 2, result);
            }
        }
    }
    engine::Log::RemoveListener(listener);
    StoreProgress(true);
    return result;
}

void LifeRuns::SeedLife(int life) const
{
    engine::Random::SeedAll(engine::Random::DeriveSeed(seed, static_cast<uint64_t>(life)));
}

void LifeRuns::StoreProgress(bool atEnd)
{
    if (!options.storeFile) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (atEnd || now - lastWrite >= kStoreInterval) {
        engine::SettingsStore::Instance().Save();
        lastWrite = now;
    }
}

bool LifeRuns::PlayHere(int life, Result& result)
{
    SeedLife(life);
    const LifeSimulator::LifeEnd end = simulator.PlayLife(life);
    if (end.refusal) {
        result.refusal = end.refusal;
        return false;
    }
    const LifeSimulator::LifeSummary summary = simulator.EndOfLife();
    simulator.CountEndOfLife(summary, end);
    simulator.ConcludeLife(life, summary, end);
    StoreProgress(false);
    return true;
}

void LifeRuns::RunHere(int first, Result& result)
{
    for (int life = first; life <= options.lives && PlayHere(life, result); ++life) {
    }
}

void LifeRuns::ReplaySilently(int first, int last, int32_t start)
{
    if (!options.WantsStatistics()) {
        return;
    }
    const SilencedOutput silenced;
    // Each life goes on from the total the life before it left, as lives played here do.
    GameData::Instance().SetProgress(start, startLoop + first - 1);
    for (int life = first; life <= last; ++life) {
        SeedLife(life);
        const LifeSimulator::LifeEnd end = simulator.PlayLife(life);
        simulator.CountEndOfLife(simulator.EndOfLife(), end);
    }
}

void LifeRuns::RunOnWorkers(int jobs, int first, Result& result)
{
    std::fflush(stdout);
    std::fflush(stderr);
    GameData& gameData = GameData::Instance();
    // A worker life starts from the total last concluded here, and is moved to its real start
    // afterwards.
    const int ahead = kLivesAhead * jobs;
    SharedProgress concluded(gameData.GetMerits(), first, ahead, jobs);
    struct Worker {
        pid_t pid = -1;
        int fd = -1;
    };
    std::vector<Worker> workers;
    const auto StopWorkers = [&workers](bool killFirst) {
        for (const Worker& worker : workers) {
            if (killFirst) {
                ::kill(worker.pid, SIGKILL);
            }
            ::close(worker.fd);
            ::waitpid(worker.pid, nullptr, 0);
        }
        workers.clear();
    };
    const pid_t parent = ::getpid();
    for (int w = 0; w < jobs; ++w) {
        int ends[2];
        if (::pipe(ends) != 0) {
            StopWorkers(true);
            throw std::runtime_error("cannot start the workers");
        }
        // Room for a whole life's output, so a worker seldom waits for its turn to be read.
        ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
        const pid_t pid = ::fork();
        if (pid < 0) {
            StopWorkers(true);
            throw std::runtime_error("cannot start the workers");
        }
        if (pid == 0) {
            // A worker ends with its parent, whatever signals it was started ignoring.
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) {
                ::_exit(1);
            }
            ::close(ends[0]);
            for (const Worker& other : workers) {
                ::close(other.fd);
            }
            int status = 0;
            try {
                CapturedStream out(stdout, "lotusreach-sim-out");
                CapturedStream err(stderr, "lotusreach-sim-err");
                SimStatistics own;
                simulator.SetStatistics(options.WantsStatistics() ? &own : nullptr);
                int64_t errors = 0;
                CountErrors(errors);
                GameData::MeritJournal journal;
                bool sent = true;
                for (int life = concluded.Take(w); life <= options.lives && sent; life = concluded.Take(w)) {
                    int32_t start = concluded.StartOf(life, ahead);
                    gameData.SetProgress(start, startLoop + life - 1);
                    journal = {};
                    journal.beforeFirstRead = [&] {
                        // The life has played alike from any total so far; close below the
                        // ceiling it goes on from its real start.
                        if (!concluded.Moving(start, ahead)) {
                            return;
                        }
                        const int32_t real = concluded.RealStart(life);
                        if (real != start) {
                            gameData.MoveLifeStart(real);
                            start = real;
                        }
                    };
                    gameData.KeepMeritJournal(&journal);
                    SeedLife(life);
                    const LifeSimulator::LifeEnd end = simulator.PlayLife(life);
                    gameData.KeepMeritJournal(nullptr);
                    // The next life may wait for its real start: this one's real end is told
                    // as soon as it is known.
                    if (const std::optional<int32_t> real = concluded.KnownStart(life)) {
                        int32_t total = *real;
                        int32_t earnings = 0;
                        if (MoveLife(journal, start, total, earnings)) {
                            concluded.Ended(life, total);
                        }
                    }
                    const LifeSimulator::LifeSummary summary = simulator.EndOfLife();
                    const std::string record = LifeRecord(end, summary, start, journal).dump();
                    const std::string outText = out.Take();
                    const std::string errText = err.Take();
                    // The next life may wait for this one: it is sent in one write, and
                    // counted afterwards.
                    const FrameHeader header{life, 0, record.size(), outText.size(), errText.size()};
                    std::string frame(reinterpret_cast<const char*>(&header), sizeof header);
                    frame.append(record).append(outText).append(errText);
                    sent = WriteAll(ends[1], frame.data(), frame.size());
                    if (end.refusal) {
                        break;
                    }
                    simulator.CountEndOfLife(summary, end);
                }
                const std::string report = own.Report().dump();
                const FrameHeader last{0, errors, report.size(), 0, 0};
                sent = sent && WriteAll(ends[1], &last, sizeof last) &&
                       WriteAll(ends[1], report.data(), report.size());
                status = sent ? 0 : 1;
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        ::close(ends[1]);
        workers.push_back({pid, ends[0]});
    }

    // The worker that plays `life`, once it has taken it; throws when a worker failed before.
    const auto AwaitOwner = [&](int life) {
        std::optional<int> owner;
        while (!(owner = concluded.OwnerOf(life, kOwnerWait))) {
            Expect(std::none_of(workers.begin(), workers.end(),
                                [](const Worker& worker) { return Failed(worker.pid); }));
        }
        return *owner;
    };
    // The total the first life here started with, and the total the last life concluded left.
    const int32_t firstStart = gameData.GetMerits();
    int32_t merits = firstStart;
    try {
        for (int life = first; life <= options.lives; ++life) {
            const Worker& worker = workers[static_cast<size_t>(AwaitOwner(life))];
            FrameHeader header;
            Expect(ReadAll(worker.fd, &header, sizeof header) && header.life == life);
            const nlohmann::ordered_json record =
                nlohmann::ordered_json::parse(ReadText(worker.fd, header.recordSize));
            const int32_t start = merits;
            int32_t earnings = 0;
            if (!MoveLife(JournalOf(record), record.at("start").get<int32_t>(), merits, earnings)) {
                // This life played otherwise than from its real start: the workers stop, what
                // they took with them is played again here, this life is played here from its
                // real start, and new workers go on from the next one.
                StopWorkers(true);
                ReplaySilently(first, life - 1, firstStart);
                gameData.SetProgress(start, startLoop + life - 1);
                if (PlayHere(life, result) && life < options.lives) {
                    RunOnWorkers(std::min(jobs, options.lives - life), life + 1, result);
                }
                return;
            }
            Expect(PassOn(worker.fd, STDOUT_FILENO, header.outSize) &&
                   PassOn(worker.fd, STDERR_FILENO, header.errSize));
            LifeSimulator::LifeEnd end;
            if (!record.at("refusal").is_null()) {
                result.refusal = record.at("refusal").get<std::string>();
                break;
            }
            end.abandoned = record.at("abandoned").get<bool>();
            end.optionsClicked = record.at("optionsClicked").get<int>();
            LifeSimulator::LifeSummary summary = LifeSimulator::SummaryFromJson(record.at("summary"));
            summary.values["merits"] = merits;
            summary.values["loopMerits"] = earnings;
            simulator.ConcludeLife(life, summary, end);
            std::fflush(stdout);
            gameData.SetProgress(merits, startLoop + life);
            concluded.Concluded(life, merits);
            StoreProgress(false);
        }
        if (!result.refusal) {
            for (const Worker& worker : workers) {
                FrameHeader header;
                Expect(ReadAll(worker.fd, &header, sizeof header) && header.life == 0);
                result.errorsLogged += header.errorsLogged;
                statistics.AddReport(nlohmann::json::parse(ReadText(worker.fd, header.recordSize)));
            }
        }
    } catch (...) {
        StopWorkers(true);
        throw;
    }
    // After a refusal the workers' later lives are not wanted.
    StopWorkers(result.refusal.has_value());
}

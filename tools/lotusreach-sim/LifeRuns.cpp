#include "tools/lotusreach-sim/LifeRuns.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/services/SettingsStore.h"
#include "role/GameData.h"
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

// Moves a life a worker played from the total in its record to `merits`: replays its changes,
// leaving the total and the life's earnings it ends with; false when the life would have played
// otherwise from `merits` (it read the total, which differs, or its earnings, and the rules would
// take or refuse another change). A worker moves a life to its real start before it reads
// either, so this holds for every life a worker sends.
bool MoveLife(const nlohmann::ordered_json& record, int32_t& merits, int32_t& earnings)
{
    const bool totalMoved = merits != record.at("start").get<int32_t>();
    bool sameChangesTaken = true;
    earnings = 0;
    for (const nlohmann::ordered_json& change : record.at("meritChanges")) {
        const bool accepted = GameData::ApplyMeritChange(
            merits, earnings, {change.at(0).get<int32_t>(), change.at(1).get<bool>()});
        sameChangesTaken = sameChangesTaken && accepted == change.at(2).get<bool>();
    }
    return !(record.at("totalRead").get<bool>() && totalMoved) &&
           !(record.at("earningsRead").get<bool>() && !sameChangesTaken);
}

// The run's progress shared by the workers (mapped before they are forked): the last life whose
// merit total is known and that total. Each worker tells the total its life ends with as soon as
// the life is played (it knows the real start by then), so the next life need not wait for this
// process. A worker starts a life from the last total known, at most a few lives ahead of it,
// and waits for the life's real start only when the life first reads the total or its earnings.
// There are more workers than jobs, so that lives waiting for their real start leave room for
// others: a worker plays the part of a life before that wait only while it holds one of the
// jobs' places. Each worker sleeps on a bell of its own, rung only when the life it waits for
// is known.
class SharedProgress {
public:
    // Lives from `first` on, played in turn by `workers` workers on `places` places, each at most
    // `ahead` lives past the last known.
    SharedProgress(int32_t total, int first, int workers, int places, int ahead)
        : first(first),
          workers(workers),
          ahead(ahead),
          size(sizeof(Shared) + sizeof(std::atomic<int>) * workers),
          shared(static_cast<Shared*>(
              ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0)))
    {
        if (shared == MAP_FAILED) {
            throw std::runtime_error("cannot start the workers");
        }
        new (shared) Shared{};
        for (int w = 0; w < workers; ++w) {
            new (&Bell(w)) std::atomic<int>(0);
        }
        shared->life.store(first - 1);
        shared->total.store(total);
        shared->freePlaces.store(places);
    }
    ~SharedProgress() { ::munmap(shared, size); }
    SharedProgress(const SharedProgress&) = delete;
    SharedProgress& operator=(const SharedProgress&) = delete;

    // Life `life` ends with `total`: rings for the worker of the next life (waiting for its real
    // start) and for the one whose life may now start.
    void Known(int life, int32_t total)
    {
        shared->total.store(total);
        shared->life.store(life);
        Ring(WorkerOf(life + 1));
        Ring(WorkerOf(life + ahead));
    }
    // The last total known, once life `life` may start.
    int32_t StartOf(int life) const { return TotalOnceWithin(life, ahead); }
    // The total life `life` really starts from: the next life's total cannot be known before
    // this one's, so the total stays that one.
    int32_t RealStartOf(int life) const { return TotalOnceWithin(life, 1); }
    // Takes one of the jobs' places, waiting for one to be free.
    void TakePlace()
    {
        while (true) {
            int free = shared->freePlaces.load();
            while (free > 0) {
                if (shared->freePlaces.compare_exchange_weak(free, free - 1)) {
                    return;
                }
            }
            WaitWhile(shared->freePlaces, 0);
        }
    }
    // Gives back a place taken.
    void GivePlace()
    {
        shared->freePlaces.fetch_add(1);
        Wake(shared->freePlaces, 1);
    }

private:
    struct Shared {
        std::atomic<int> life{0};
        std::atomic<int32_t> total{0};
        std::atomic<int> freePlaces{0};
    };
    static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);

    int WorkerOf(int life) const { return (life - first) % workers; }
    // The bells follow the shared values.
    std::atomic<int>& Bell(int worker) const
    {
        return reinterpret_cast<std::atomic<int>*>(shared + 1)[worker];
    }
    void Ring(int worker) const
    {
        Bell(worker).fetch_add(1);
        Wake(Bell(worker), 1);
    }
    // The last total known, once life `life` is at most `within` lives past the last life
    // known; sleeps on the bell of the life's worker until then.
    int32_t TotalOnceWithin(int life, int within) const
    {
        std::atomic<int>& bell = Bell(WorkerOf(life));
        while (true) {
            const int rung = bell.load();
            if (life - shared->life.load() <= within) {
                return shared->total.load();
            }
            WaitWhile(bell, rung);
        }
    }
    // Sleeps while `word` holds `expected`, or a while.
    static void WaitWhile(const std::atomic<int>& word, int expected)
    {
        const timespec wait{0, 50'000'000};
        ::syscall(SYS_futex, reinterpret_cast<const int*>(&word), FUTEX_WAIT, expected, &wait, nullptr, 0);
    }
    // Wakes up to `count` processes sleeping on `word`.
    static void Wake(const std::atomic<int>& word, int count)
    {
        ::syscall(SYS_futex, reinterpret_cast<const int*>(&word), FUTEX_WAKE, count, nullptr, nullptr, 0);
    }

    int first;
    int workers;
    int ahead;
    size_t size;
    Shared* shared;
};

// How many workers play the lives per job.
constexpr int kWorkersPerJob = 2;
// How many lives per worker a worker may run ahead of the last life whose total is known.
constexpr int kLivesAhead = 32;

// Throws when a worker's pipe ended early.
void Expect(bool received)
{
    if (!received) {
        throw std::runtime_error("a worker ended before it sent its lives");
    }
}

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
        if (!text.empty() && ::pread(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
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

void LifeRuns::RunOnWorkers(int jobs, int first, Result& result)
{
    std::fflush(stdout);
    std::fflush(stderr);
    GameData& gameData = GameData::Instance();
    const int workerCount = std::min(jobs * kWorkersPerJob, options.lives - first + 1);
    SharedProgress progress(gameData.GetMerits(), first, workerCount, jobs, kLivesAhead * workerCount);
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
    for (int w = 0; w < workerCount; ++w) {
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
                simulator.SetStatistics(&own);
                int64_t errors = 0;
                CountErrors(errors);
                GameData::MeritJournal journal;
                bool sent = true;
                for (int life = first + w; life <= options.lives && sent; life += workerCount) {
                    int32_t start = progress.StartOf(life);
                    progress.TakePlace();
                    bool holdsPlace = true;
                    gameData.SetProgress(start, startLoop + life - 1);
                    journal = {};
                    journal.beforeFirstRead = [&] {
                        // The life has played alike from any total so far: from here on it
                        // plays from its real start. One life at a time goes on past this wait
                        // (the one after the last known), so it goes on without a place.
                        progress.GivePlace();
                        holdsPlace = false;
                        const int32_t real = progress.RealStartOf(life);
                        if (real != start) {
                            gameData.MoveLifeStart(real);
                            start = real;
                        }
                    };
                    gameData.KeepMeritJournal(&journal);
                    SeedLife(life);
                    const LifeSimulator::LifeEnd end = simulator.PlayLife(life);
                    gameData.KeepMeritJournal(nullptr);
                    if (holdsPlace) {
                        progress.GivePlace();
                    }
                    // The total the life ends with, told to the next life before anything else.
                    int32_t total = progress.RealStartOf(life);
                    int32_t earnings = 0;
                    for (const GameData::MeritChange& change : journal.changes) {
                        GameData::ApplyMeritChange(total, earnings, change);
                    }
                    progress.Known(life, total);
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

    int32_t merits = gameData.GetMerits();
    try {
        for (int life = first; life <= options.lives; ++life) {
            const Worker& worker = workers[static_cast<size_t>(life - first) % workers.size()];
            FrameHeader header;
            Expect(ReadAll(worker.fd, &header, sizeof header) && header.life == life);
            const nlohmann::ordered_json record =
                nlohmann::ordered_json::parse(ReadText(worker.fd, header.recordSize));
            int32_t earnings = 0;
            if (!MoveLife(record, merits, earnings)) {
                throw std::logic_error("a worker played a life from another start");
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

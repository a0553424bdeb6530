#include "tools/lotusreach-sim/LifeRuns.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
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
#include "tools/lotusreach-sim/LifeSimulator.h"
#include "tools/lotusreach-sim/SimStatistics.h"

namespace {

// What a worker sends for each life it played (then its output, log lines and refusal), and
// once at the end with life 0 (then its statistics report as JSON).
struct FrameHeader {
    int32_t life = 0;
    int32_t refused = 0;
    int64_t meritsGained = 0;
    int64_t errorsLogged = 0;
    uint64_t outSize = 0;
    uint64_t errSize = 0;
    uint64_t refusalSize = 0;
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
    if (!ReadAll(fd, text.data(), text.size())) {
        throw std::runtime_error("a worker ended before it sent its lives");
    }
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
    startMerits = gameData.GetMerits();
    startLoop = gameData.GetAttrValue(AttrEntryShowType::role_loop);
    // A new role is made over the previous role's variables, which draw their initial values
    // once more as they are cleared: the first life is given variables too, so that every life
    // starts alike.
    gameData.GetVarContext().LoadVarTmpls();
}

LifeRuns::Result LifeRuns::Run(int jobs)
{
    jobs = std::min(jobs, options.lives);
    return jobs > 1 ? RunOnWorkers(jobs) : RunHere();
}

void LifeRuns::PrepareLife(int life)
{
    GameData::Instance().SetProgress(startMerits, startLoop + life - 1);
    engine::Random::SeedAll(engine::Random::DeriveSeed(seed, static_cast<uint64_t>(life)));
}

int32_t LifeRuns::MeritsGained() const
{
    return GameData::Instance().GetMerits() - startMerits;
}

void LifeRuns::StoreProgress(int livesPlayed, int64_t meritsGained)
{
    GameData::Instance().SetProgress(
        static_cast<int32_t>(std::clamp<int64_t>(startMerits + meritsGained, 0, INT32_MAX)),
        startLoop + livesPlayed);
    if (options.storeFile) {
        engine::SettingsStore::Instance().Save();
    }
}

template <class AfterLife>
void LifeRuns::PlayLives(int first, int step, Result& result, AfterLife afterLife)
{
    for (int life = first; life <= options.lives; life += step) {
        PrepareLife(life);
        result.refusal = simulator.PlayLife(life);
        afterLife(life);
        if (result.refusal) {
            return;
        }
    }
}

LifeRuns::Result LifeRuns::RunHere()
{
    Result result;
    const int listener = CountErrors(result.errorsLogged);
    int64_t gained = 0;
    PlayLives(1, 1, result, [&](int life) {
        if (!result.refusal) {
            gained += MeritsGained();
            StoreProgress(life, gained);
        }
    });
    engine::Log::RemoveListener(listener);
    return result;
}

LifeRuns::Result LifeRuns::RunOnWorkers(int jobs)
{
    std::fflush(stdout);
    std::fflush(stderr);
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
    };
    for (int w = 0; w < jobs; ++w) {
        int ends[2];
        if (::pipe(ends) != 0) {
            throw std::runtime_error("cannot start the workers");
        }
        // Room for a whole life's output, so a worker seldom waits for its turn to be read.
        ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
        const pid_t pid = ::fork();
        if (pid < 0) {
            throw std::runtime_error("cannot start the workers");
        }
        if (pid == 0) {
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
                Result result;
                CountErrors(result.errorsLogged);
                bool sent = true;
                PlayLives(w + 1, jobs, result, [&](int life) {
                    const std::string outText = out.Take();
                    const std::string errText = err.Take();
                    const std::string refusal = result.refusal.value_or("");
                    const FrameHeader header{life,
                                             result.refusal ? 1 : 0,
                                             result.refusal ? 0 : MeritsGained(),
                                             0,
                                             outText.size(),
                                             errText.size(),
                                             refusal.size()};
                    sent = sent && WriteAll(ends[1], &header, sizeof header) &&
                           WriteAll(ends[1], outText.data(), outText.size()) &&
                           WriteAll(ends[1], errText.data(), errText.size()) &&
                           WriteAll(ends[1], refusal.data(), refusal.size());
                });
                const std::string report = own.Report().dump();
                const FrameHeader last{0, 0, 0, result.errorsLogged, report.size(), 0, 0};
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

    Result result;
    int64_t gained = 0;
    try {
        for (int life = 1; life <= options.lives && !result.refusal; ++life) {
            const Worker& worker = workers[static_cast<size_t>(life - 1) % workers.size()];
            FrameHeader header;
            if (!ReadAll(worker.fd, &header, sizeof header) || header.life != life) {
                throw std::runtime_error("a worker ended before it sent its lives");
            }
            if (!PassOn(worker.fd, STDOUT_FILENO, header.outSize) ||
                !PassOn(worker.fd, STDERR_FILENO, header.errSize)) {
                throw std::runtime_error("a worker ended before it sent its lives");
            }
            const std::string refusal = ReadText(worker.fd, header.refusalSize);
            if (header.refused != 0) {
                result.refusal = refusal;
            } else {
                gained += header.meritsGained;
                StoreProgress(life, gained);
            }
        }
        if (!result.refusal) {
            for (const Worker& worker : workers) {
                FrameHeader header;
                if (!ReadAll(worker.fd, &header, sizeof header) || header.life != 0) {
                    throw std::runtime_error("a worker ended before it sent its statistics");
                }
                result.errorsLogged += header.errorsLogged;
                statistics.AddReport(nlohmann::json::parse(ReadText(worker.fd, header.outSize)));
            }
        }
    } catch (...) {
        StopWorkers(true);
        throw;
    }
    // After a refusal the workers' later lives are not wanted.
    StopWorkers(result.refusal.has_value());
    return result;
}

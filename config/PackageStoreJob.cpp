/*
 * Checks a configuration package on a worker thread, so the caller need not block. Store checks
 * bytes already in memory and then writes them to disk, while Reread loads a stored file and
 * checks it without writing. The worker fills the result without a lock and sets the done flag
 * last, so the result must not be touched before the job is done.
 */
#include "config/PackageStoreJob.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>

#include "config/ConfigPackageCheck.h"
#include "engine/services/FileSystem.h"

namespace {

// Writes of one process share the temporary name of their target, so two jobs that store the
// same package (a pass started while another still ran) take turns.
std::mutex& WriteTurn()
{
    static std::mutex turn;
    return turn;
}

}  // namespace

std::unique_ptr<PackageStoreJob> PackageStoreJob::Store(std::vector<std::uint8_t> package,
                                                        std::string md5Text, std::string file)
{
    std::unique_ptr<PackageStoreJob> job(new PackageStoreJob());
    PackageStoreJob* self = job.get();
    // The lambda keeps a raw pointer to the heap object, whose address stays the same when the
    // unique_ptr is moved to the caller. It is mutable so that the package bytes can be moved out
    // instead of copied.
    self->Run([self, package = std::move(package), md5Text = std::move(md5Text),
               file = std::move(file)](const std::stop_token& stop) mutable {
        self->Check(std::move(package), md5Text, stop);
        // Only a package that passed the check reaches the disk.
        if (self->result.package) {
            self->Write(file);
        }
    });
    return job;
}

std::unique_ptr<PackageStoreJob> PackageStoreJob::Reread(std::string file, std::string md5Text)
{
    std::unique_ptr<PackageStoreJob> job(new PackageStoreJob());
    PackageStoreJob* self = job.get();
    self->Run([self, file = std::move(file), md5Text = std::move(md5Text)](const std::stop_token& stop) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        // The size is tested before reading, so an oversized file is never loaded into memory. A
        // failed size query is not reported here; the read below then supplies the reason.
        if (!error && size > static_cast<std::uintmax_t>(ConfigPackageCheck::kMaxPackageBytes)) {
            self->result.problem =
                "stored package of " + std::to_string(size) + " bytes is larger than the " +
                std::to_string(ConfigPackageCheck::kMaxPackageBytes) + " a package may have";
            return;
        }
        std::string failure;
        std::optional<std::vector<std::uint8_t>> bytes = engine::FileSystem::ReadAllBytes(file, failure);
        if (!bytes) {
            self->result.problem = "cannot read the stored package: " + failure;
            return;
        }
        self->Check(std::move(*bytes), md5Text, stop);
    });
    return job;
}

int PackageStoreJob::SweepTemporaries(const std::string& folder,
                                      const std::function<bool(std::string_view name)>& isPackageName)
{
    // Sharing the lock with Write keeps the sweep from deleting a temporary that another job of
    // this process is still writing.
    const std::lock_guard turn(WriteTurn());
    return engine::FileSystem::RemoveStaleTemporariesIn(folder, isPackageName);
}

// The worker (a jthread) is asked to stop and joined before the result goes.
PackageStoreJob::~PackageStoreJob() = default;

engine::WaitUntil PackageStoreJob::WaitForCompletion() const
{
    return engine::WaitUntil([this] { return IsDone(); });
}

PackageStoreJob::Result PackageStoreJob::TakeResult()
{
    // Moves the result out, so call it once, after completion.
    return std::move(result);
}

void PackageStoreJob::Run(std::function<void(const std::stop_token&)> work)
{
    // An exception leaving the thread function would terminate the process, so failures become
    // problem texts. The package is reset because the throw may come from the write, after the
    // check had already filled it.
    worker = std::jthread([this, work = std::move(work)](const std::stop_token& stop) {
        try {
            work(stop);
        } catch (const std::bad_alloc&) {
            result.package.reset();
            result.problem = "not enough memory to check the package";
        } catch (const std::exception& error) {
            result.package.reset();
            result.problem = error.what();
        }
        // Set on success and after a caught failure alike, otherwise a waiter would never finish.
        // The release order publishes the result to a thread that reads the flag with acquire.
        done.store(true, std::memory_order_release);
    });
}

void PackageStoreJob::Check(std::vector<std::uint8_t> package, const std::string& md5Text,
                            const std::stop_token& stop)
{
    std::string problem;
    // The callback lets the check see a stop request, which the jthread makes on destruction.
    result.package = ConfigPackageCheck::Open(std::move(package), md5Text, problem,
                                              [&stop] { return stop.stop_requested(); });
    if (!result.package) {
        result.problem = std::move(problem);
    }
}

void PackageStoreJob::Write(const std::string& file)
{
    // The lock covers just the write, so checks of several jobs can overlap. A failed write sets a
    // flag but keeps the package, which remains usable from memory.
    const std::lock_guard turn(WriteTurn());
    if (!engine::FileSystem::WriteAllBytes(file, result.package->BinData())) {
        result.writeFailed = true;
    }
}

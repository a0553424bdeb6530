#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "config/ConfigFileUnpack.h"
#include "engine/scene/WaitUntil.h"

// The slow part of the configuration update, run on a worker thread of its own so the frames
// go on meanwhile: it reads a package stored earlier, or takes the bytes of one just fetched,
// checks it with ConfigPackageCheck and, when it is whole and is to be kept, writes it to its
// file. A routine on the main thread awaits it and then takes the result (the checked package,
// ready to serve as the configuration source, or why it cannot). Destroying a job that is still
// running asks the worker to stop and waits for it.
class PackageStoreJob {
public:
    // What the job found; meaningful once it is done.
    struct Result {
        // The package, when it is whole (and, if it was to be kept, written).
        std::optional<ConfigFileUnpack> package;
        // Why the package was refused; absent when it is whole.
        std::optional<std::string> problem;
        // The package was whole but its file could not be written.
        bool writeFailed = false;
    };

    // Checks the `package` bytes named by `md5Text` and, when they are whole, writes them to
    // `file` (replacing it).
    static std::unique_ptr<PackageStoreJob> Store(std::vector<std::uint8_t> package, std::string md5Text,
                                                  std::string file);
    // Reads the package stored at `file` (refused unread when it is larger than a package may
    // be) and checks it against `md5Text`; nothing is written.
    static std::unique_ptr<PackageStoreJob> Reread(std::string file, std::string md5Text);
    // Removes the temporary files that package writes of dead processes left in `folder` (those
    // of the files `isPackageName` takes); never while a job of this process writes.
    static int SweepTemporaries(const std::string& folder,
                                const std::function<bool(std::string_view name)>& isPackageName);
    ~PackageStoreJob();
    PackageStoreJob(const PackageStoreJob&) = delete;
    PackageStoreJob& operator=(const PackageStoreJob&) = delete;

    // Whether the worker has finished.
    bool IsDone() const { return done.load(std::memory_order_acquire); }
    // Awaitable in a routine: goes on once the job is done.
    engine::WaitUntil WaitForCompletion() const;
    // The result, taken once the job is done.
    Result TakeResult();

private:
    PackageStoreJob() = default;
    // Starts the worker on `work`, which fills the result.
    void Run(std::function<void(const std::stop_token&)> work);
    // The worker's part of Store and Reread.
    void Check(std::vector<std::uint8_t> package, const std::string& md5Text, const std::stop_token& stop);
    void Write(const std::string& file);

    // ---- Shared with the worker (the result is written before `done` is set).
    Result result;
    std::atomic<bool> done = false;
    std::jthread worker;
};

/*
 * Hands out life numbers to forked workers and passes merit totals between processes through a
 * ring of slots in shared memory. A worker calls Take, gets a total from StartOf and tells the
 * result with Ended; the main process finds the player with OwnerOf and closes the life with
 * Concluded. Writers store the data first and the life number last, then wake the futex on that
 * number, so a reader that sees the number can read the data.
 */
#include "tools/lotusreach-sim/SharedProgress.h"

#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>

#include "role/GameData.h"

namespace {

// Sleeps while `word` holds `value`, at most `wait`.
void WaitWhile(const std::atomic<int>& word, int value, std::chrono::nanoseconds wait)
{
    // The kernel takes seconds and nanoseconds apart: 50 ms becomes 0 s and 50,000,000 ns. The
    // wait may also end early, on a signal or a changed value, so callers check again afterwards.
    const timespec time{static_cast<time_t>(wait.count() / 1'000'000'000),
                        static_cast<long>(wait.count() % 1'000'000'000)};
    ::syscall(SYS_futex, reinterpret_cast<const int*>(&word), FUTEX_WAIT, value, &time, nullptr, 0);
}

// Wakes every process sleeping on `word`.
void WakeAll(std::atomic<int>& word)
{
    ::syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

// How long a worker sleeps at most before it looks at the progress again.
constexpr std::chrono::milliseconds kWorkerWait{50};

}  // namespace

// With `ahead` 4 and 3 workers there are 8 slots: once life 10 is concluded, lives 10 to 17 each
// have their own.
SharedProgress::SharedProgress(int32_t total, int first, int ahead, int workers)
    // The lives taken and not yet concluded are the ones within `ahead` of the last concluded
    // and one per worker waiting to come within it: their slots never meet.
    : slotCount(static_cast<size_t>(ahead) + static_cast<size_t>(workers) + 1),
      mappedSize(sizeof(Shared) + slotCount * sizeof(Slot))
{
    void* memory = ::mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        throw std::runtime_error("cannot start the workers");
    }
    shared = new (memory) Shared{};
    slots = new (static_cast<char*>(memory) + sizeof(Shared)) Slot[slotCount];
    shared->total.store(total);
    shared->life.store(first - 1);
    // Gives the first life its real start, which RealStart(first) looks for in the slot of life
    // first - 1.
    Ended(first - 1, total);
    shared->lastChange.store(first - 1);
    shared->next.store(first);
}

SharedProgress::~SharedProgress()
{
    ::munmap(shared, mappedSize);
}

void SharedProgress::Concluded(int life, int32_t total)
{
    if (total != shared->total.load()) {
        shared->lastChange.store(life);
    }
    // The total goes in before the life, so StartOf cannot pair a newly concluded life with an
    // older total.
    shared->total.store(total);
    shared->life.store(life);
    WakeAll(shared->life);
    Ended(life, total);
}

std::optional<int> SharedProgress::OwnerOf(int life, std::chrono::milliseconds wait) const
{
    const Slot& slot = SlotOf(life);
    const int held = slot.life.load();
    if (held != life) {
        WaitWhile(slot.life, held, wait);
        if (slot.life.load() != life) {
            return std::nullopt;
        }
    }
    return slot.worker.load();
}

int SharedProgress::Take(int worker)
{
    const int life = shared->next.fetch_add(1);
    Slot& slot = SlotOf(life);
    slot.worker.store(worker);
    slot.life.store(life);
    WakeAll(slot.life);
    return life;
}

void SharedProgress::Ended(int life, int32_t total)
{
    Slot& slot = SlotOf(life);
    slot.end.store(total);
    slot.ended.store(life);
    WakeAll(slot.ended);
}

std::optional<int32_t> SharedProgress::KnownStart(int life) const
{
    const Slot& before = SlotOf(life - 1);
    if (before.ended.load() == life - 1) {
        return before.end.load();
    }
    return std::nullopt;
}

int32_t SharedProgress::RealStart(int life) const
{
    while (true) {
        // Read before KnownStart: if the life ends in between, the futex value no longer matches
        // and the wait returns at once.
        const int ended = SlotOf(life - 1).ended.load();
        if (const std::optional<int32_t> start = KnownStart(life)) {
            return *start;
        }
        WaitWhile(SlotOf(life - 1).ended, ended, kWorkerWait);
    }
}

int32_t SharedProgress::StartOf(int life, int ahead) const
{
    while (true) {
        const int concluded = shared->life.load();
        if (life - concluded <= ahead) {
            return shared->total.load();
        }
        WaitWhile(shared->life, concluded, kWorkerWait);
    }
}

bool SharedProgress::Moving(int32_t start, int ahead) const
{
    const int concluded = shared->life.load();
    const int32_t total = shared->total.load();
    const bool nearCeiling = std::max(start, total) >= GameData::kMaxMerits - kNearCeiling;
    // With `ahead` 4 and the last change at life 7, the total counts as changing up to concluded
    // life 10 and as still from 11.
    const bool changing = total < GameData::kMaxMerits && concluded - shared->lastChange.load() < ahead;
    return nearCeiling && (total != start || changing);
}

SharedProgress::Slot& SharedProgress::SlotOf(int life) const
{
    return slots[static_cast<size_t>(life) % slotCount];
}

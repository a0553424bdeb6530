#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

// The progress of a run on worker processes, in memory shared with them (mapped before they
// are forked): the last life this process concluded, the merit total it left and the last life
// that changed the total, the next life to be played, and for each life not yet concluded the
// worker that took it and, once known, the total it really ends with. A worker takes the next
// life when it is free (so a worker held up by long lives holds no other worker up), starts it
// from the total last concluded and keeps at most a few lives ahead of it. A life plays alike
// from any total until it first reads the total or its earnings; there, close below the total's
// ceiling (where a gain may be refused), the worker waits for the life's real start (the real
// end of the life before it, told by its worker as soon as that life is over, or by this
// process when it concludes it) and moves the life onto it, unless the total has stood still
// for as many lives as a worker may run ahead.
class SharedProgress {
public:
    // A run whose total starts at `total`, with room for `ahead` lives played past the last
    // concluded one by `workers` workers; the first life to take is `first`. Throws
    // std::runtime_error when the memory cannot be mapped.
    SharedProgress(int32_t total, int first, int ahead, int workers);
    ~SharedProgress();
    SharedProgress(const SharedProgress&) = delete;
    SharedProgress& operator=(const SharedProgress&) = delete;

    // ---- This process ----

    // Life `life` has been concluded with `total`; wakes the workers waiting for it.
    void Concluded(int life, int32_t total);
    // The worker that took `life`, once one has (absent after `wait` without one).
    std::optional<int> OwnerOf(int life, std::chrono::milliseconds wait) const;

    // ---- The workers ----

    // Takes the next life for worker `worker` and records it as the life's player.
    int Take(int worker);
    // Life `life` really ends with `total` (it was played from its real start or moved onto
    // it); wakes the worker waiting to start the life after it.
    void Ended(int life, int32_t total);
    // The total `life` really starts from, when it is known yet.
    std::optional<int32_t> KnownStart(int life) const;
    // The total `life` really starts from, once it is known.
    int32_t RealStart(int life) const;
    // The total last concluded, once life `life` is at most `ahead` lives past the last life
    // concluded.
    int32_t StartOf(int life, int ahead) const;
    // Whether a life played from the total `start` may take or refuse a gain otherwise than
    // from its real start: `start` or the total now is close below the ceiling or at it, and
    // the total has moved from `start` or changed within the last `ahead` lives below the
    // ceiling.
    bool Moving(int32_t start, int ahead) const;

private:
    // How far below the ceiling a total counts as near it.
    static constexpr int32_t kNearCeiling = 20000;

    struct Shared {
        std::atomic<int> life{0};
        std::atomic<int32_t> total{0};
        std::atomic<int> lastChange{0};
        std::atomic<int> next{0};
    };
    // Who took a life and what it ended with: the slot of life N holds N in `life` once its
    // worker is known, and N in `ended` once the total it ends with is known.
    struct Slot {
        std::atomic<int> life{0};
        std::atomic<int> worker{0};
        std::atomic<int> ended{0};
        std::atomic<int32_t> end{0};
    };
    static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);

    Slot& SlotOf(int life) const;

    size_t slotCount;
    size_t mappedSize;
    Shared* shared;
    Slot* slots;
};

#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

// The progress of a run on worker processes, in memory shared with them (mapped before they
// are forked): the last life this process concluded, the merit total it left and the last life
// that changed the total, the next life to be played and which worker took each life not yet
// concluded. A worker takes the next life when it is free (so a worker held up by long lives
// holds no other worker up), starts it from the total last concluded and keeps at most a few
// lives ahead of it. A life plays alike from any total until it first reads the total or its
// earnings; there, close below the total's ceiling (where a gain may be refused), the worker
// waits for the life's real start and moves the life onto it, unless the total has stood still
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
    // The total last concluded, once life `life` is at most `ahead` lives past the last life
    // concluded (1: the total `life` really starts from, since the next life cannot be
    // concluded before this one has been played).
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
    // Who took a life: the slot of life N holds N once its worker is known.
    struct Slot {
        std::atomic<int> life{0};
        std::atomic<int> worker{0};
    };
    static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);

    Slot& SlotOf(int life) const;

    size_t slotCount;
    size_t mappedSize;
    Shared* shared;
    Slot* slots;
};

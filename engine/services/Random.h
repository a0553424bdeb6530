#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <pcg_random.hpp>

namespace engine {

// A uniform pseudo-random integer generator. A default-made generator is seeded from the
// clock, unless the whole process has been switched to replay with SeedAll: then every living
// generator, in the order they were made, and every generator made afterwards gets the next
// seed of one sequence derived from that number, so a run with the same seed and the same
// calls draws the same numbers, however many generators were made before. The living
// generators are kept in a list for that, on the main thread like everything else. The generator is PCG
// (32-bit output of a 64-bit state, period 2^64): cheap to make and to draw from, so
// short-lived generators and the year loop's many draws cost little. Every range of two ints
// spans fewer than 2^32 values, so one 32-bit output serves a draw.
class Random {
public:
    // Seeded from the clock, or from the replay sequence after SeedAll.
    Random();
    explicit Random(uint64_t seed);
    // A copy draws what the original would draw next; it joins the living generators.
    Random(const Random& other);
    Random& operator=(const Random& other);
    ~Random();

    // A uniform integer with 0 <= r < maxExclusive (0 when maxExclusive <= 0).
    int Next(int maxExclusive) { return Next(0, maxExclusive); }
    // A uniform integer with minInclusive <= r < maxExclusive (minInclusive when the range is empty).
    int Next(int minInclusive, int maxExclusive)
    {
        if (maxExclusive <= minInclusive) {
            return minInclusive;
        }
        // The 32-bit output multiplied into the range; its high half is the draw, unless the low
        // half falls among the few products that must be redrawn (checked out of line).
        const auto range = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        const uint64_t product = static_cast<uint64_t>(engine()) * range;
        const uint32_t offset = static_cast<uint32_t>(product) < range ? RejectLow(range, product)
                                                                       : static_cast<uint32_t>(product >> 32);
        return static_cast<int>(minInclusive + static_cast<int64_t>(offset));
    }
    // A uniform integer with 0 <= r < 2^31 - 1.
    int Next() { return Next(0, 0x7FFFFFFF); }

    // Seeds every living generator and every generator made from now on from `seed` (the
    // replay switch).
    static void SeedAll(uint64_t seed);
    // A seed written as a decimal integer from 0 to 2^64 - 1, or absent (a sign, a fraction, an
    // exponent, anything past the range: nothing is clamped into a seed it did not name).
    static std::optional<uint64_t> ParseSeed(std::string_view text);
    // What a seed must be, for the refusal of one that is not.
    static constexpr std::string_view kSeedRule = "a seed is a whole number from 0 to 18446744073709551615";
    // A seed for the numbered stream `stream` of `seed` (one life of a run, say): unrelated
    // streams for neighbouring numbers, the same one for the same pair.
    static uint64_t DeriveSeed(uint64_t seed, uint64_t stream);
    // Returns to clock seeding.
    static void SeedFromClock();

    // ---- Keeping a life across runs

    // The place in the replay sequence: its seed (absent while seeding from the clock) and how
    // many seeds it has given.
    struct ReplayPosition {
        std::optional<uint64_t> seed;
        uint64_t counter = 0;
    };
    static ReplayPosition GetReplayPosition();
    static void SetReplayPosition(const ReplayPosition& position);
    // A generator seeded as the default one, named: its state is among the named states (a life
    // in progress keeps the generators its rules draw from by name).
    explicit Random(std::string name);
    void SetName(std::string value) { name = std::move(value); }
    // The state of every living named generator, by name, as text.
    static std::map<std::string, std::string> NamedStates();
    // Puts each living named generator that `states` names back into that state; a state that
    // cannot be read is left out. Returns how many were set.
    static int RestoreNamedStates(const std::map<std::string, std::string>& states);
    // The replay seed in force, if any.
    static std::optional<uint64_t> ReplaySeed();

private:
    static uint64_t NextSeed();
    // The draw's offset for a product whose low half is below `range`: redraws while it falls
    // below the threshold that keeps every value equally likely.
    uint32_t RejectLow(uint32_t range, uint64_t product);

    // Joins and leaves the list of living generators (at its end: the order they were made).
    void Link();
    void Unlink();

    pcg32 engine;
    std::string name;
    Random* previous = nullptr;
    Random* next = nullptr;
};

}  // namespace engine

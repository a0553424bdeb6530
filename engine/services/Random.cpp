/*
 * Seeds the generators and keeps track of the living ones. Each constructor appends its object to
 * a linked list and the destructor takes it out, so SeedAll can reseed in creation order and the
 * states of named generators can be saved and restored. A seed that is not given comes from
 * NextSeed, which mixes a process-wide counter with the replay seed or, without one, with the
 * clock. The list and the replay state are shared by the whole process and have no locking.
 */
#include "engine/services/Random.h"

#include <charconv>
#include <chrono>
#include <sstream>

namespace engine {

std::optional<uint64_t> Random::ParseSeed(std::string_view text)
{
    uint64_t seed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seed);
    // The whole text must be used up: "12a" stops at the a and is refused, and 2^64 gives a range
    // error instead of a wrapped number.
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return seed;
}

namespace {

struct ReplayState {
    std::optional<uint64_t> seed;
    uint64_t counter = 0;
};

ReplayState& Replay()
{
    static ReplayState state;
    return state;
}

// The living generators, oldest first. Constant-initialised, so generators made during static
// initialisation find it ready.
struct LivingList {
    Random* first = nullptr;
    Random* last = nullptr;
};
constinit LivingList living;

// SplitMix64: spreads consecutive numbers into unrelated seeds.
uint64_t Mix(uint64_t value)
{
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

}  // namespace

Random::Random() : engine(NextSeed())
{
    Link();
}

Random::Random(uint64_t seed) : engine(seed)
{
    Link();
}

Random::Random(std::string name) : engine(NextSeed()), name(std::move(name))
{
    Link();
}

// The links are not copied: the copy joins at the end of the list. It does share the name, and of
// two living generators with one name NamedStates keeps the state of the later one.
Random::Random(const Random& other) : engine(other.engine), name(other.name)
{
    Link();
}

Random& Random::operator=(const Random& other)
{
    // Only the engine is taken over; the name and the links belong to this object's own place in
    // the list.
    engine = other.engine;
    return *this;
}

Random::~Random()
{
    Unlink();
}

void Random::Link()
{
    previous = living.last;
    (previous == nullptr ? living.first : previous->next) = this;
    living.last = this;
}

void Random::Unlink()
{
    (previous == nullptr ? living.first : previous->next) = next;
    (next == nullptr ? living.last : next->previous) = previous;
}

uint32_t Random::RejectLow(uint32_t range, uint64_t product)
{
    // Lemire's method: the low halves below 2^32 mod range would favour some values.
    const uint32_t threshold = (0U - range) % range;
    // For a range of 6 the threshold is 4, so low halves 0 to 3 are redrawn. The range must not be
    // 0, which Next ensures by returning early.
    while (static_cast<uint32_t>(product) < threshold) {
        product = static_cast<uint64_t>(engine()) * range;
    }
    return static_cast<uint32_t>(product >> 32);
}

void Random::SeedAll(uint64_t seed)
{
    Replay().seed = seed;
    // Restarted before the loop, so the oldest living generator gets the seed for counter 1
    // however many were made before.
    Replay().counter = 0;
    for (Random* random = living.first; random != nullptr; random = random->next) {
        random->engine.seed(NextSeed());
    }
}

uint64_t Random::DeriveSeed(uint64_t seed, uint64_t stream)
{
    return Mix(seed ^ Mix(stream ^ 0x6C69766573ULL));
}

void Random::SeedFromClock()
{
    Replay().seed.reset();
}

std::optional<uint64_t> Random::ReplaySeed()
{
    return Replay().seed;
}

Random::ReplayPosition Random::GetReplayPosition()
{
    return ReplayPosition{Replay().seed, Replay().counter};
}

void Random::SetReplayPosition(const ReplayPosition& position)
{
    Replay().seed = position.seed;
    Replay().counter = position.counter;
}

std::map<std::string, std::string> Random::NamedStates()
{
    std::map<std::string, std::string> states;
    for (const Random* random = living.first; random != nullptr; random = random->next) {
        if (!random->name.empty()) {
            std::ostringstream text;
            text << random->engine;
            states[random->name] = text.str();
        }
    }
    return states;
}

int Random::RestoreNamedStates(const std::map<std::string, std::string>& states)
{
    int restored = 0;
    for (Random* random = living.first; random != nullptr; random = random->next) {
        const auto found = random->name.empty() ? states.end() : states.find(random->name);
        if (found == states.end()) {
            continue;
        }
        std::istringstream text(found->second);
        // Read into a local first, so a text that fails to parse leaves the generator's state as
        // it was.
        pcg32 state;
        if (text >> state) {
            random->engine = state;
            ++restored;
        }
    }
    return restored;
}

uint64_t Random::NextSeed()
{
    ReplayState& state = Replay();
    // Counted in clock mode too, so generators made within one clock tick still get different
    // seeds.
    ++state.counter;
    if (state.seed) {
        return Mix(*state.seed ^ Mix(state.counter));
    }
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return Mix(static_cast<uint64_t>(now) ^ Mix(state.counter));
}

}  // namespace engine

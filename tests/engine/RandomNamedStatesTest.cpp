// Named random generators are kept and put back by name, and the replay sequence's place with
// them, so that a life continued later draws on as it would have.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/services/Random.h"

namespace {

std::vector<int> Draws(engine::Random& random, int count)
{
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(random.Next(0, 1000000));
    }
    return draws;
}

}  // namespace

TEST(RandomNamedStates, NamedGeneratorsDrawOnFromTheirKeptStates)
{
    engine::Random kept(std::string("test kept"));
    engine::Random unnamed;
    Draws(unnamed, 1);
    Draws(kept, 5);
    const std::map<std::string, std::string> states = engine::Random::NamedStates();
    ASSERT_TRUE(states.contains("test kept"));
    const std::vector<int> next = Draws(kept, 10);
    Draws(kept, 3);
    EXPECT_GE(engine::Random::RestoreNamedStates(states), 1);
    EXPECT_EQ(Draws(kept, 10), next);
    // A state that cannot be read leaves its generator as it is.
    engine::Random copy(kept);
    const std::vector<int> after = Draws(copy, 4);
    EXPECT_EQ(engine::Random::RestoreNamedStates({{"test kept", "not a state"}}), 0);
    EXPECT_EQ(Draws(kept, 4), after);
}

TEST(RandomNamedStates, TheReplayPositionGivesNewGeneratorsTheSameSeeds)
{
    engine::Random::SeedAll(42);
    engine::Random{};
    const engine::Random::ReplayPosition position = engine::Random::GetReplayPosition();
    engine::Random first;
    const std::vector<int> draws = Draws(first, 6);
    engine::Random{};
    engine::Random::SetReplayPosition(position);
    engine::Random again;
    EXPECT_EQ(Draws(again, 6), draws);
    engine::Random::SeedFromClock();
}

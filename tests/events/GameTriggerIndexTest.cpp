/*
 * Checks which trigger rows the index returns for a moment and an age, by loading a trigger table
 * and turning the returned rows back into their zero-based table positions.
 */
#include "events/GameTriggerIndex.h"

#include <vector>

#include "tests/events/EventWorld.h"

namespace {

using namespace eventworld;

// The table positions of the rows that take part at (moment, age).
std::vector<int> Positions(GameTriggerIndex& index, int moment, int age)
{
    std::vector<int> out;
    for (const GameTriggerIndex::Roll& roll : index.RowsAt(moment, age)) {
        out.push_back(index.RowIndex(roll.row.get()));
    }
    return out;
}

TEST_F(World, TriggerRowsTakePartByMomentAndInclusiveAgeRangeInTableOrder)
{
    // The first three numbers are moment, lowest age and highest age. Row 3 never appears, though
    // ages 3 to 8 fit, because its last number is 0; row 5 has its range reversed (4 to 2), and
    // row 6 has moment 9, which yields nothing.
    Load(Json::array(), Json::array({Trigger(0, 1, 10, 5), Trigger(1, 1, 10, 5), Trigger(0, 5, 5, 6),
                                     Trigger(0, 3, 8, 0), Trigger(0, 9, 20, 7), Trigger(0, 4, 2, 8),
                                     Trigger(9, 1, 10, 9), Trigger(0, 0, 2147483647, 10)}));
    GameTriggerIndex& index = GameEventHelper::Instance().triggerIndex;
    struct Case {
        int moment;
        int age;
        std::vector<int> positions;
    };
    const std::vector<Case> cases = {
        {0, 0, {7}},     {0, 1, {0, 7}}, {0, 5, {0, 2, 7}},    {0, 9, {0, 4, 7}}, {0, 10, {0, 4, 7}},
        {0, 11, {4, 7}}, {0, 21, {7}},   {0, 2147483647, {7}}, {0, -1, {}},       {1, 10, {1}},
        {1, 11, {}},     {2, 5, {}},     {9, 5, {}},           {-1, 5, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Positions(index, c.moment, c.age), c.positions)
            << "moment " << c.moment << " age " << c.age;
    }
    EXPECT_EQ(index.RowIndex(nullptr), -1);
}

}  // namespace

#include "tools/lotusreach-sim/SharedProgress.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "role/GameData.h"

namespace {

constexpr int kAhead = 16;
constexpr int32_t kCeiling = GameData::kMaxMerits;

// Whether a life started from a total waits for its real start at its first read, after the
// run concluded its lives with these totals.
TEST(SharedProgress, ALifeWaitsForItsRealStartWhereAGainMayBeRefusedOtherwise)
{
    struct Case {
        std::string name;
        int32_t start;                // the total the life was started from
        std::vector<int32_t> totals;  // the totals of the lives concluded since then, in order
        bool moving;
    };
    const std::vector<Case> cases = {
        {"far below the ceiling", 40000, {40100, 40200}, false},
        {"close below it and rising", 90000, {90050, 90100}, true},
        {"close below it, the total moved since the start", 90000, {90050}, true},
        {"the ceiling reached after the life started", 99985, {99999}, true},
        {"started below, the total now close below it", 75000, {81000}, true},
        {"at the ceiling and staying there", kCeiling, {kCeiling, kCeiling}, false},
        {"close below it, standing still longer than a worker runs ahead", 99990,
         std::vector<int32_t>(kAhead + 1, 99990), false},
    };
    for (const Case& c : cases) {
        SharedProgress progress(c.start, 1, kAhead, 2);
        int life = 0;
        for (const int32_t total : c.totals) {
            progress.Concluded(++life, total);
        }
        EXPECT_EQ(progress.Moving(c.start, kAhead), c.moving) << c.name;
    }
}

}  // namespace

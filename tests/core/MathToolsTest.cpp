/*
 * Runs MathTools::Clamp over a table of values and ranges, some with the bounds reversed.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/MathTools.h"

using kiln::CoreModule::MathTools;

TEST(MathTools, ClampTestsTheLowerBoundFirst)
{
    struct Case {
        std::int32_t value, min, max, expected;
    };
    // With min 10 and max 3, the value 5 is below 10 and gives 10; testing the upper bound first
    // would give 3.
    const Case cases[] = {
        {5, 2, 512, 5}, {1, 2, 512, 2},     {600, 2, 512, 512},
        {2, 2, 512, 2}, {512, 2, 512, 512}, {-7, 2, 512, 2},  // below both
        {5, 10, 3, 10},                                       // min > max: below min gives min
        {10, 10, 3, 3},                                       // min > max: everything else gives max
        {50, 10, 3, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathTools::Clamp(c.value, c.min, c.max), c.expected)
            << c.value << " in " << c.min << ".." << c.max;
    }
}

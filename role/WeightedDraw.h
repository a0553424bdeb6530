#pragma once

#include <cstdint>

#include "engine/services/Random.h"

// Draws for weighted picks whose total weight may exceed the 32-bit range.
class WeightedDraw {
public:
    // A uniform integer r with 0 <= r < total; 0 when the total is 0 or less.
    static int64_t DrawBelow(engine::Random& random, int64_t total);
};

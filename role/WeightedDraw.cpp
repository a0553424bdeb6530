#include "role/WeightedDraw.h"

#include <limits>

int64_t WeightedDraw::DrawBelow(engine::Random& random, int64_t total)
{
    if (total <= 0) {
        return 0;
    }
    if (total <= std::numeric_limits<int32_t>::max()) {
        return random.Next(0, static_cast<int>(total));
    }
    // Two draws of 31 bits make a 62-bit number; the bias of the remainder is negligible.
    const int64_t wide = (static_cast<int64_t>(random.Next()) << 31) | random.Next();
    return wide % total;
}

/*
 * Bounds an integer with two comparisons; both limits are inclusive, so Clamp(1, 2, 512) gives 2.
 */
#include "core/MathTools.h"

namespace kiln::CoreModule {

std::int32_t MathTools::Clamp(std::int32_t value, std::int32_t min, std::int32_t max)
{
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}

}  // namespace kiln::CoreModule

#pragma once

#include <cstdint>

namespace kiln::CoreModule {

// Small numeric helpers of the core module.
class MathTools {
public:
    // `min` if `value` < `min`, else `max` if `value` > `max`, else `value`. The lower bound is
    // tested first, so with `min` > `max` every value below `min` gives `min`, any other `max`.
    static std::int32_t Clamp(std::int32_t value, std::int32_t min, std::int32_t max);
};

}  // namespace kiln::CoreModule

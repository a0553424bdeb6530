#pragma once

namespace engine {

// The vertical metrics of a font at one size, in layout units: the ascent above the baseline,
// the descent below it (positive) and the distance from one baseline to the next.
struct FontMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineHeight = 0.0f;
};

}  // namespace engine

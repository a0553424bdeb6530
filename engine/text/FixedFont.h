#pragma once

#include "engine/text/Font.h"

namespace engine {

// A font with simple fixed metrics: wide (East Asian full-width) characters advance one size,
// every other character half a size; the ascent is 0.8 size, the descent 0.2 size and the line
// height one size. Tests use it for exact numbers.
class FixedFont : public Font {
public:
    FontMetrics Metrics(float size) const override;
    float Advance(char32_t codePoint, float size, bool bold) const override;
};

}  // namespace engine

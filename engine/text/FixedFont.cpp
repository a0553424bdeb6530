/*
 * Derives every measurement from the size alone: at size 20, ascent 16, descent 4, advances 20 or
 * 10.
 */
#include "engine/text/FixedFont.h"

#include "engine/text/CharClass.h"

namespace engine {

FontMetrics FixedFont::Metrics(float size) const
{
    return FontMetrics{0.8f * size, 0.2f * size, size};
}

float FixedFont::Advance(char32_t codePoint, float size, bool /*bold*/) const
{
    return CharClass::IsWide(codePoint) ? size : 0.5f * size;
}

}  // namespace engine

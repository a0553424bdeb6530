#include "engine/text/CharClass.h"

#include <unicode/uchar.h>

namespace engine {

bool CharClass::IsWide(char32_t codePoint)
{
    const int width = u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH;
}

bool CharClass::IsBreakingSpace(char32_t codePoint)
{
    return codePoint == U' ' || codePoint == U'\t' || codePoint == 0x3000;
}

}  // namespace engine

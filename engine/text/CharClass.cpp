/*
 * Sorts code points for line breaking by ICU character properties, keeping no state. Width and
 * white space suggest where a break could go; the two line-edge tests veto breaks that would
 * strand punctuation.
 */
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

bool CharClass::MayStartLine(char32_t codePoint)
{
    // Quotation marks are one class for both sides; the closing ones are named here.
    if (codePoint == 0x201D || codePoint == 0x2019) {
        return false;
    }
    switch (u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_LINE_BREAK)) {
        case U_LB_CLOSE_PUNCTUATION:
        case U_LB_CLOSE_PARENTHESIS:
        case U_LB_EXCLAMATION:
        case U_LB_INFIX_NUMERIC:
        case U_LB_NONSTARTER:
            return false;
        default:
            return true;
    }
}

bool CharClass::MayEndLine(char32_t codePoint)
{
    // Opening quotes share one line-break class with the closing ones, so the class test below
    // would let both end a line.
    if (codePoint == 0x201C || codePoint == 0x2018) {
        return false;
    }
    return u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_LINE_BREAK) != U_LB_OPEN_PUNCTUATION;
}

}  // namespace engine

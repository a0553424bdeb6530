#pragma once

namespace engine {

// Character classes that text layout and line breaking look at.
class CharClass {
public:
    // True for characters of East Asian width "wide" or "full-width": CJK ideographs, kana,
    // hangul, full-width punctuation. Lines may break before and after each of them.
    static bool IsWide(char32_t codePoint);
    // True for the white space a line may break after (space, tab, ideographic space).
    static bool IsBreakingSpace(char32_t codePoint);
    // False for what must not begin a line: closing punctuation and brackets, full stops and
    // commas (，。、！？：；), closing quotes, small kana and the like.
    static bool MayStartLine(char32_t codePoint);
    // False for what must not end a line: opening brackets and opening quotes (（《「“).
    static bool MayEndLine(char32_t codePoint);
};

}  // namespace engine

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/RichTextDocument.h"

namespace engine {

// The rich-text markup of labels. Tags:
//   <color=red> <color=#RRGGBB> <color=#RRGGBBAA> ... </color>   colour (named or HTML)
//   <size=N> (also Npx, N%) ... </size>                          font size
//   <b> ... </b>, <i> ... </i>                                   bold, italic
//   <link=ID> ... </link>                                        a link with an ID
//   <sprite=N/> or <sprite=N>                                    inline icon N of the sprite set
// Values may be quoted. Tags of one kind nest; an unclosed tag lasts to the end of the text; a
// closing tag with nothing open is dropped. Anything else in angle brackets (an unknown tag, a
// bad value) is shown as the text it is. Ill-formed UTF-8 reads as U+FFFD.
class RichTextMarkup {
public:
    // Parses `markup` for a label whose font size is `baseSize`.
    static RichTextDocument Parse(std::string_view markup, float baseSize);
    // The text a reader sees: `markup` without its tags (sprites leave nothing), as UTF-8.
    static std::string StripMarkup(std::string_view markup);
    // Appends the text a reader sees of `markup` to `out`, in one pass over the markup.
    static void AppendStripped(std::string_view markup, std::string& out);

    // The largest size <size=N> accepts; larger values are clamped.
    static constexpr float kMaxSize = 1000.0f;
    // Tags longer than this many bytes are taken as text.
    static constexpr std::size_t kMaxTagLength = 256;
};

}  // namespace engine

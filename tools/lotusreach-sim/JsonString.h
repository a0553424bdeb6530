#pragma once

#include <string>
#include <string_view>

// Writes texts as JSON strings for the simulator's JSON lines, at the speed of copying: a
// well-formed UTF-8 text is copied in runs, only quotes, backslashes and control characters
// escaped (\b \f \n \r \t, the rest as \u00xx), everything else, non-ASCII included, as it
// is. A text with ill-formed bytes is handed to the JSON library, which replaces them with
// U+FFFD, so the output is the library's for every text.
class JsonString {
public:
    // Appends `text` as a quoted JSON string.
    static void Append(std::string& out, std::string_view text);
};

#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace kiln::CoreModule {

// Reads a text stream line by line, never holding more than a bound of one line: a stream
// without line breaks (/dev/zero, a binary file) is a line too long, not a read that fills the
// memory. Line breaks are "\n"; a "\r" before one is kept, as std::getline keeps it.
class LineReader {
public:
    enum class Result {
        line,     // a whole line (the last one may lack its "\n")
        end,      // the stream had nothing more
        tooLong,  // more than the bound before a line break; the rest of that line is not read
    };

    // The next line of `in` into `line`, of at most `maxBytes` bytes.
    static Result Read(std::istream& in, std::string& line, std::size_t maxBytes);
};

}  // namespace kiln::CoreModule

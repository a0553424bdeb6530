/*
 * Pulls bytes straight from the stream buffer, so Read itself has to set the stream's state bits
 * that end later calls.
 */
#include "core/LineReader.h"

#include <istream>

namespace kiln::CoreModule {

LineReader::Result LineReader::Read(std::istream& in, std::string& line, std::size_t maxBytes)
{
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (buffer == nullptr || !in.good()) {
        return Result::end;
    }
    bool readAny = false;
    while (true) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // Tells a last line without a break from a finished stream: "a\n" gives one line, then
            // end.
            return readAny ? Result::line : Result::end;
        }
        readAny = true;
        if (c == '\n') {
            return Result::line;
        }
        // Tested after the line break, so a line of exactly maxBytes bytes still passes.
        if (line.size() == maxBytes) {
            in.setstate(std::ios::failbit);
            return Result::tooLong;
        }
        line.push_back(static_cast<char>(c));
    }
}

}  // namespace kiln::CoreModule

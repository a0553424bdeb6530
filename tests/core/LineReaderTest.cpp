/*
 * Runs LineReader::Read over in-memory streams, turning each outcome into a text so that a whole
 * sequence of reads compares as one vector. Each table row becomes a test named after the row.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/LineReader.h"

namespace {

using kiln::CoreModule::LineReader;

struct LineCase {
    const char* name;
    std::string input;
    std::size_t maxBytes;
    // What each read gives, in order: a line's text, or "<end>" / "<too long>".
    std::vector<std::string> reads;
};

// Puts outcomes and line texts into one string space, so no input line may itself read "<end>" or
// "<too long>".
std::string Describe(LineReader::Result result, const std::string& line)
{
    switch (result) {
        case LineReader::Result::line:
            return line;
        case LineReader::Result::end:
            return "<end>";
        case LineReader::Result::tooLong:
            return "<too long>";
    }
    return "?";
}

class LineReaderCases : public testing::TestWithParam<LineCase> {};

TEST_P(LineReaderCases, ReadsLinesUpToTheBound)
{
    std::istringstream in(GetParam().input);
    std::vector<std::string> reads;
    std::string line;
    // The expected list sets the number of reads, so the loop ends even if the reader never
    // reports the end.
    for (std::size_t i = 0; i < GetParam().reads.size(); ++i) {
        // Describe takes the line by reference and therefore sees what Read has just stored in it.
        reads.push_back(Describe(LineReader::Read(in, line, GetParam().maxBytes), line));
    }
    EXPECT_EQ(reads, GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, LineReaderCases,
    testing::Values(LineCase{"Lines", "一\ntwo\n", 16, {"一", "two", "<end>"}},
                    LineCase{"LastLineWithoutBreak", "a\nb", 16, {"a", "b", "<end>"}},
                    LineCase{"Empty", "", 16, {"<end>", "<end>"}},
                    LineCase{"EmptyLines", "\n\n", 16, {"", "", "<end>"}},
                    LineCase{"CarriageReturnKept", "a\r\n", 16, {"a\r", "<end>"}},
                    LineCase{"ExactlyTheBound", "abcd\n", 4, {"abcd", "<end>"}},
                    // A stream with no line break at all is one line too long, and reading stops.
                    LineCase{"PastTheBound", std::string(10000, '\0'), 4, {"<too long>", "<end>"}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

}  // namespace

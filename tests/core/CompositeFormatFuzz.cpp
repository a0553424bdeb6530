// libFuzzer target for composite formatting: the input's first line is the format text, each
// further line one argument. A malformed format throws std::invalid_argument and nothing else;
// a format without braces comes back as it is.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/CompositeFormat.h"

using kiln::CoreModule::CompositeFormat;

namespace {

constexpr size_t kMaxArguments = 12;

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const size_t end = rest.find('\n');
    const std::string_view format = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    std::vector<std::string> args;
    while (!rest.empty() && args.size() < kMaxArguments) {
        const size_t stop = rest.find('\n');
        args.emplace_back(rest.substr(0, stop));
        rest = stop == std::string_view::npos ? std::string_view() : rest.substr(stop + 1);
    }
    try {
        const std::string result = CompositeFormat::FormatTexts(format, args);
        if (format.find_first_of("{}") == std::string_view::npos) {
            Check(result == format);
        }
    } catch (const std::invalid_argument&) {
        Check(format.find_first_of("{}") != std::string_view::npos);
    }
    return 0;
}

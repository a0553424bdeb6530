/*
 * Keeps the one call log, created empty on first use.
 */
#include "Recorder.h"

namespace engine_test {

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

}  // namespace engine_test

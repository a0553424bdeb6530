#include "engine/scene/ErrorBoundary.h"

#include <string>

#include "engine/services/Log.h"

namespace engine {

void ErrorBoundary::Report(std::string_view where, std::string_view what) noexcept
{
    try {
        if (what.empty()) {
            Log::Error("unhandled exception in " + std::string(where));
        } else {
            Log::Error(what);
        }
    } catch (...) {
        // Nothing sensible is left to do when the log itself fails.
    }
}

}  // namespace engine

// libFuzzer target for screen-set files: any bytes as a layout file. A file the loader refuses
// throws std::runtime_error and nothing else; a file it takes builds objects that the next load
// destroys. Either way no sanitizer may speak.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "engine/scene/LayoutLoader.h"
#include "engine/services/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        engine::Log::SetConsoleOutput(false);
        return true;
    }();
    (void)quiet;
    try {
        engine::LayoutLoader::LoadText(std::string_view(reinterpret_cast<const char*>(data), size),
                                       "fuzz.json");
    } catch (const std::runtime_error&) {
    }
    return 0;
}

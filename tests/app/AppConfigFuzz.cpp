// libFuzzer target for the application settings files: any bytes as the packaged settings of
// the running platform, read the way application load reads them. A text the JSON reader
// refuses throws std::runtime_error and nothing else; a text it takes sets only the members
// it names.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "app/AppConfig.h"
#include "engine/services/Log.h"
#include "engine/services/Resources.h"

namespace {

// A resources folder of this process holding only the settings file.
const std::filesystem::path& SettingsFile()
{
    static const std::filesystem::path file = [] {
        engine::Log::SetConsoleOutput(false);
        const auto folder =
            std::filesystem::temp_directory_path() / ("lotus-app-config-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        static const std::filesystem::path removed = folder;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removed, ignored);
        });
        engine::Resources::SetRoot(folder.string());
        return folder / (AppConfig::ResourceName() + ".json");
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream out(SettingsFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    AppConfig::ResetForTesting();
    try {
        AppConfig::InitInstance();
    } catch (const std::runtime_error&) {
    }
    return 0;
}

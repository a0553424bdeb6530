#include "tools/lotusreach-sim/TemporaryStore.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

TemporaryStore::TemporaryStore()
{
    const char* variable = std::getenv("TMPDIR");
    const std::string base = variable != nullptr && *variable != '\0' ? variable : "/tmp";
    std::string pattern = (std::filesystem::path(base) / "lotusreach-sim-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("temporary folder " + base +
                                 " (TMPDIR): cannot make the settings store there: " + std::strerror(errno));
    }
    folder = pattern;
    path = (std::filesystem::path(folder) / "settings.json").string();
}

TemporaryStore::~TemporaryStore()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

#include "tools/lotusreach-sim/TemporaryStore.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

TemporaryStore::TemporaryStore()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lotusreach-sim-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder for the settings store");
    }
    folder = pattern;
    path = (std::filesystem::path(folder) / "settings.json").string();
}

TemporaryStore::~TemporaryStore()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

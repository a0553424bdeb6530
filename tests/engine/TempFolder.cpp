/*
 * Creates a numbered folder for each object and makes it the persistent data path until the object
 * is destroyed.
 */
#include "TempFolder.h"

#include <unistd.h>

#include <filesystem>

#include "engine/services/FileSystem.h"

namespace engine_test {

TempFolder::TempFolder()
{
    static int counter = 0;
    // The process ID separates test programs running at once, the counter the folders within one.
    path = (std::filesystem::temp_directory_path() /
            ("lotus-engine-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)))
               .string();
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    engine::FileSystem::SetPersistentDataPath(path);
}

TempFolder::~TempFolder()
{
    engine::FileSystem::SetPersistentDataPath("");
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path, error);
}

}  // namespace engine_test

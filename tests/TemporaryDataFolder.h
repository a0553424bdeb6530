#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// The game's persistent data folder ($XDG_DATA_HOME/lotusreach) moved into a fresh temporary
// folder for the life of the object, so that no test or benchmark, nor a program it starts,
// reads or writes the player's real settings, history, achievements or kept life. The test and
// benchmark mains make one before main; it is removed after every static the program made is
// gone (the settings store and the log may still touch the data folder while the program ends).
class TemporaryDataFolder {
public:
    TemporaryDataFolder()
    {
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "lotus-test-data-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("lotus: no temporary data folder");
            std::abort();
        }
        folder = pattern;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }

    ~TemporaryDataFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    TemporaryDataFolder(const TemporaryDataFolder&) = delete;
    TemporaryDataFolder& operator=(const TemporaryDataFolder&) = delete;

private:
    std::string folder;
};

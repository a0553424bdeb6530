// The main of every test program: GoogleTest's own, with the game's persistent data folder
// ($XDG_DATA_HOME/lotusreach) moved into a fresh temporary folder for the run, so that no test,
// nor a program a test starts, reads or writes the player's real settings and merits.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Made before main and removed after every static the tests made is gone (the settings store
// and the log may still touch the data folder while the program ends).
class TemporaryDataFolder {
public:
    TemporaryDataFolder()
    {
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "lotus-test-data-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("lotus tests: no temporary data folder");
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

const TemporaryDataFolder kDataFolder;

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

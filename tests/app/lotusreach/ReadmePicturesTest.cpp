// The README's pictures are the game as it is: scripts/make-screenshots draws them again into a
// temporary folder and each must match the one in docs/screenshots within the picture tests'
// tolerance. A failing one leaves the drawn picture and a difference picture beside the test
// program; after a deliberate change, run scripts/make-screenshots and look at each picture.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "PictureCompare.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = LOTUS_SOURCE_DIR;
// Where a failing comparison leaves its pictures: beside the test program.
const fs::path kTestFolder = fs::canonical("/proc/self/exe").parent_path();

TEST(ReadmePictures, EveryPictureIsTheGameAsItIsNow)
{
    const fs::path drawn = fs::temp_directory_path() / ("lotusreach-readme-" + std::to_string(::getpid()));
    fs::remove_all(drawn);
    const std::string command = "'" + (kSource / "scripts/make-screenshots").string() + "' '" +
                                drawn.string() + "' '" + LOTUSREACH + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    for (const auto& entry : fs::directory_iterator(kSource / "docs/screenshots")) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        const fs::path fresh = drawn / entry.path().filename();
        SDL_Surface* picture = IMG_Load(fresh.c_str());
        ASSERT_NE(picture, nullptr) << "screens.txt no longer draws " << entry.path().filename();
        EXPECT_TRUE(engine_test::MatchesStoredPicture(picture, entry.path().string(), kTestFolder.string(),
                                                      "readme-" + entry.path().stem().string()));
        SDL_FreeSurface(picture);
    }
    // Every picture the script draws is one the README shows.
    for (const auto& entry : fs::directory_iterator(drawn)) {
        EXPECT_TRUE(fs::exists(kSource / "docs/screenshots" / entry.path().filename()))
            << entry.path().filename() << " is drawn but not in docs/screenshots";
    }
    for (const char* screen : {"start", "create", "attributes", "main", "options", "over"}) {
        EXPECT_TRUE(fs::exists(kSource / "docs/screenshots" / (std::string(screen) + ".png"))) << screen;
    }
    fs::remove_all(drawn);
}

}  // namespace

// The main of every test program: GoogleTest's own, with the game's persistent data folder
// ($XDG_DATA_HOME/lotusreach) moved into a fresh temporary folder for the run, so that no test,
// nor a program a test starts, reads or writes the player's real files (see TemporaryDataFolder).
#include <gtest/gtest.h>

#include "tests/TemporaryDataFolder.h"

namespace {

const TemporaryDataFolder kDataFolder;

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

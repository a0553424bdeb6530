#pragma once

#include <gtest/gtest.h>

#include <string>

struct SDL_Surface;

namespace engine_test {

// Compares a drawn picture with a stored PNG, pixel by pixel: every channel of every pixel may
// differ by at most `tolerance` (0..255). When they differ, the actual picture and a difference
// picture (the differing pixels red over a faint copy of the stored one) are written to
// `outputDir` as NAME.actual.png and NAME.diff.png, and the message names them. With
// LOTUS_UPDATE_PICTURES=1 in the environment the stored picture is replaced instead.
::testing::AssertionResult MatchesStoredPicture(SDL_Surface* actual, const std::string& storedPng,
                                                const std::string& outputDir, const std::string& name,
                                                int tolerance = 40);

}  // namespace engine_test

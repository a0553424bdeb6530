/*
 * Checks a drawn surface against a PNG on disk, or writes that PNG when the environment asks for
 * it. For the check both pictures are first brought to one 32-bit format, since the pixel helpers
 * read four raw bytes and compare them channel by channel. One pass over the pixels counts those
 * beyond the tolerance and paints the difference picture, which is saved only on failure.
 */
#include "PictureCompare.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace engine_test {

namespace {

// Needs a surface of four bytes per pixel and a point inside it. Rows are found by pitch, which
// may be larger than the width times 4.
Uint32 PixelAt(const SDL_Surface* surface, int x, int y)
{
    const auto* row =
        static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    Uint32 pixel = 0;
    std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof(pixel));
    return pixel;
}

void SetPixel(SDL_Surface* surface, int x, int y, Uint32 pixel)
{
    auto* row = static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 4, &pixel, sizeof(pixel));
}

// Gives the largest difference of the four bytes, not their sum: 0xFF102030 against 0xFF182010
// differs by 32, 0, 8 and 0, so the result is 32. The casts to int come before the subtraction,
// which would wrap round in unsigned arithmetic.
int ChannelDifference(Uint32 a, Uint32 b)
{
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFFu) -
                                             static_cast<int>((b >> shift) & 0xFFu)));
    }
    return largest;
}

}  // namespace

::testing::AssertionResult MatchesStoredPicture(SDL_Surface* actual, const std::string& storedPng,
                                                const std::string& outputDir, const std::string& name,
                                                int tolerance)
{
    const char* update = std::getenv("LOTUS_UPDATE_PICTURES");
    // Only the exact value 1 counts; the tolerance and the output directory play no part then.
    if (update != nullptr && std::string(update) == "1") {
        if (IMG_SavePNG(actual, storedPng.c_str()) != 0) {
            return ::testing::AssertionFailure() << "cannot write " << storedPng << ": " << IMG_GetError();
        }
        return ::testing::AssertionSuccess();
    }
    std::filesystem::create_directories(outputDir);
    const std::string actualPng = outputDir + "/" + name + ".actual.png";
    const std::string diffPng = outputDir + "/" + name + ".diff.png";
    SDL_Surface* loaded = IMG_Load(storedPng.c_str());
    if (loaded == nullptr) {
        IMG_SavePNG(actual, actualPng.c_str());
        return ::testing::AssertionFailure() << "no stored picture " << storedPng << " (the drawn one is "
                                             << actualPng << "; LOTUS_UPDATE_PICTURES=1 stores it)";
    }
    SDL_Surface* stored = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    SDL_Surface* drawn = SDL_ConvertSurfaceFormat(actual, SDL_PIXELFORMAT_ARGB8888, 0);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    if (stored->w != drawn->w || stored->h != drawn->h) {
        IMG_SavePNG(drawn, actualPng.c_str());
        result = ::testing::AssertionFailure()
                 << name << ": drawn " << drawn->w << "x" << drawn->h << ", stored " << stored->w << "x"
                 << stored->h << " (drawn: " << actualPng << ")";
    } else {
        SDL_Surface* diff =
            SDL_CreateRGBSurfaceWithFormat(0, drawn->w, drawn->h, 32, SDL_PIXELFORMAT_ARGB8888);
        long differing = 0;
        int worst = 0;
        for (int y = 0; y < drawn->h; ++y) {
            for (int x = 0; x < drawn->w; ++x) {
                const Uint32 want = PixelAt(stored, x, y);
                const int difference = ChannelDifference(PixelAt(drawn, x, y), want);
                worst = std::max(worst, difference);
                // A difference equal to the tolerance still passes: with 40, a channel off by 40
                // is accepted and one off by 41 is counted.
                if (difference > tolerance) {
                    ++differing;
                    SetPixel(diff, x, y, 0xFFFF0000u);
                } else {
                    // A faint grey copy of the stored picture, for orientation.
                    const Uint32 grey = 200u + (((want >> 8) & 0xFFu) * 55u) / 255u;
                    // Green alone gives the grey, squeezed into 200..255: 0 becomes 200, 128
                    // becomes 227 and 255 stays 255.
                    SetPixel(diff, x, y, 0xFF000000u | (grey << 16) | (grey << 8) | grey);
                }
            }
        }
        if (differing > 0) {
            IMG_SavePNG(drawn, actualPng.c_str());
            IMG_SavePNG(diff, diffPng.c_str());
            result = ::testing::AssertionFailure()
                     << name << ": " << differing << " pixels differ by more than " << tolerance
                     << " (largest " << worst << "); drawn: " << actualPng << ", difference: " << diffPng;
        }
        SDL_FreeSurface(diff);
    }
    // These two are the function's own conversions; `actual` stays with the caller.
    SDL_FreeSurface(stored);
    SDL_FreeSurface(drawn);
    return result;
}

}  // namespace engine_test

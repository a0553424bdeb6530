/*
 * Checks how the texture cache turns picture files into textures: which files it refuses, at what
 * size it makes them and when it calls them opaque. Each test writes its own SVG or PNG into a
 * temporary folder, asks a cache for it by path and wanted size, and reads the returned picture or
 * the log. The cache is a local of the test, so it is gone before TearDown destroys the renderer
 * it was made on.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/sdl/TextureCache.h"
#include "engine/services/LogCapture.h"

namespace {

namespace fs = std::filesystem;

// A software renderer drawing into a small surface, and a folder for picture files.
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = fs::temp_directory_path() / ("lotus-texture-cache-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }
    void TearDown() override
    {
        // The renderer draws into the surface, so it has to go first.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        fs::remove_all(folder);
    }

    std::string Write(const std::string& name, const std::string& content) const
    {
        const fs::path path = folder / name;
        // The unnamed stream closes at the end of this statement, so the content is written out
        // before a cache opens the path. Binary mode keeps the line-ending bytes of the PNG
        // signature as given.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    fs::path folder;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(TextureCacheTest, PicturesPastTheLargestSideAreRefusedFromTheirHeaderInOneLine)
{
    // Once each was decoded or rasterised whole (some GB) before anything looked at its size.
    const std::string svg = Write("huge.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="30000" )"
                                              R"(height="30000"><rect width="30000" height="30000"/></svg>)");
    std::string png = "\x89PNG\r\n\x1a\n";
    // The length is given because the literal holds zero bytes that would otherwise end it: 4 for
    // the chunk length, 4 for IHDR, 4 for each side and 5 for the format make 21. 0x7530 is 30000.
    // No picture data follows, so the sides can only come from this header.
    png += std::string("\0\0\0\x0dIHDR\0\0\x75\x30\0\0\x75\x30\x08\x06\0\0\0", 21);
    const std::string pngFile = Write("huge.png", png);
    engine::LogCapture log;
    engine::TextureCache cache(renderer);
    // Each file is asked for twice, with and without a wanted size, yet the log must hold one
    // warning for it: the second request may not report the refusal again.
    for (const std::string& file : {svg, pngFile}) {
        EXPECT_EQ(cache.Get(file, 0, 0), nullptr);
        EXPECT_EQ(cache.Get(file, 32, 32), nullptr);
    }
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{
                  "picture " + svg + " is 30000x30000, past the 8192 pixels a side may have; it is not drawn",
                  "picture " + pngFile +
                      " is 30000x30000, past the 8192 pixels a side may have; it is not drawn"}));
}

TEST_F(TextureCacheTest, AnSvgIsMadeAtTheSizeItIsDrawn)
{
    const std::string svg =
        Write("box.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="8">)"
                         R"(<rect width="16" height="8" fill="#c00"/></svg>)");
    engine::TextureCache cache(renderer);
    const engine::TextureCache::Picture* picture = cache.Get(svg, 48, 24);
    ASSERT_NE(picture, nullptr);
    int width = 0;
    int height = 0;
    SDL_QueryTexture(picture->texture, nullptr, nullptr, &width, &height);
    EXPECT_EQ(width, 48);
    EXPECT_EQ(height, 24);
    // Its own size, which slice borders are measured in, is the one its header gives.
    EXPECT_EQ(picture->width, 16);
    EXPECT_EQ(picture->height, 8);
}

TEST_F(TextureCacheTest, APictureIsOpaqueOnlyWhenNoPixelLetsAnythingShowThrough)
{
    // Opaque pictures are copied over what is under them; one see-through pixel must stop that.
    const std::string svgStart = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="8">)";
    // The last shape is 15 wide in a picture of 16, which leaves one clear column.
    const struct {
        const char* name;
        std::string shapes;
        bool opaque;
    } cases[] = {
        {"filled.svg", R"(<rect width="16" height="8" fill="#c00"/>)", true},
        {"faded.svg", R"(<rect width="16" height="8" fill="#c00" fill-opacity="0.5"/>)", false},
        {"holed.svg", R"(<rect width="15" height="8" fill="#c00"/>)", false},
    };
    engine::TextureCache cache(renderer);
    for (const auto& item : cases) {
        const std::string file = Write(item.name, svgStart + item.shapes + "</svg>");
        const engine::TextureCache::Picture* picture = cache.Get(file, 16, 8);
        ASSERT_NE(picture, nullptr) << item.name;
        EXPECT_EQ(picture->opaque, item.opaque) << item.name;
    }
}

}  // namespace

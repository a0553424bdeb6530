/*
 * Draws the same layers through two draw lists, one allowed to start a frame from the picture it
 * kept and one made to draw in full, and expects equal pixels after each frame. Each list has an
 * Output of its own, so neither can disturb the other's picture. A frame runs through Begin, the
 * recorded commands and Run, and Reused then tells how many commands the kept picture stood in
 * for.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/sdl/DrawList.h"

namespace {

constexpr int kSide = 64;

// A software renderer drawing into its own surface, with a see-through texture to blend.
struct Output {
    Output()
    {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_Surface* pattern = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
        auto* pixels = static_cast<Uint32*>(pattern->pixels);
        for (int i = 0; i < kSide * kSide; ++i) {
            const auto value = static_cast<Uint32>(i * 2654435761u);
            // Alpha runs from 0 to 250 and starts again (i = 251 gives 0), so no pixel is opaque
            // and a layer drawn twice or left out shows in the result.
            pixels[i] = (value & 0x00ffffffu) | (static_cast<Uint32>(i % 251) << 24);
        }
        texture = SDL_CreateTextureFromSurface(renderer, pattern);
        SDL_FreeSurface(pattern);
    }
    ~Output()
    {
        // The texture belongs to the renderer and the renderer draws into the surface, so they go
        // in the reverse order of their making.
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    std::vector<Uint32> Pixels() const
    {
        const auto* first = static_cast<const Uint32*>(surface->pixels);
        return std::vector<Uint32>(first, first + kSide * kSide);
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

// Layers of the see-through texture, the last one moved `shift` pixels, and a clipped fill.
void Record(engine::DrawList& list, SDL_Texture* texture, float shift)
{
    list.Copy(texture, nullptr, SDL_FRect{0, 0, kSide, kSide}, SDL_Color{255, 255, 255, 255},
              SDL_BLENDMODE_BLEND);
    const SDL_Rect piece{8, 8, 16, 16};
    list.Copy(texture, &piece, SDL_FRect{4, 4, 48, 40}, SDL_Color{200, 90, 40, 180}, SDL_BLENDMODE_BLEND);
    list.SetClip(SDL_Rect{10, 10, 30, 30});
    list.Fill(SDL_FRect{0, 0, 50, 50}, SDL_Color{20, 160, 90, 120});
    list.SetClip(std::nullopt);
    list.Copy(texture, nullptr, SDL_FRect{shift, shift, kSide, kSide}, SDL_Color{90, 255, 255, 200},
              SDL_BLENDMODE_BLEND);
}

TEST(DrawList, FramesStartedFromTheKeptPictureMatchFramesDrawnInFull)
{
    // The last layer moves on some frames: the layers before it come from the kept picture.
    Output kept;
    Output full;
    engine::DrawList keeping(kept.renderer);
    engine::DrawList drawing(full.renderer);
    // Repeated values give unchanged frames, while going from 3 to 5 or from 5 to -7 changes only
    // the last copy and leaves the three commands before it the same.
    const float shifts[] = {3, 3, 3, 5, 5, -7, 5, 5};
    int reused = 0;
    for (const float shift : shifts) {
        keeping.Begin(SDL_Color{30, 30, 30, 255}, false);
        Record(keeping, kept.texture, shift);
        keeping.Run();
        drawing.Begin(SDL_Color{30, 30, 30, 255}, true);
        Record(drawing, full.texture, shift);
        drawing.Run();
        reused += keeping.Reused();
        EXPECT_EQ(drawing.Reused(), 0);
        EXPECT_EQ(kept.Pixels(), full.Pixels()) << "shift " << shift;
    }
    EXPECT_GT(reused, 0);
}

TEST(DrawList, NothingIsReusedAfterATextureIsForgotten)
{
    Output out;
    engine::DrawList list(out.renderer);
    for (int frame = 0; frame < 3; ++frame) {
        list.Begin(SDL_Color{0, 0, 0, 255}, false);
        Record(list, out.texture, 1);
        list.Run();
    }
    // The 4 are Record's three copies and its fill; SetClip adds nothing to the count.
    ASSERT_EQ(list.Reused(), 4);  // every command of an unchanged frame
    list.Forget();
    list.Begin(SDL_Color{0, 0, 0, 255}, false);
    Record(list, out.texture, 1);
    list.Run();
    EXPECT_EQ(list.Reused(), 0);
}

}  // namespace

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/sdl/ViewFit.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class SceneRenderer;

// Draws the scene into a picture in memory with SDL's software renderer: no window and no
// display are needed. Screenshots and picture tests use it.
class OffscreenRenderer {
public:
    // A picture of `width` x `height` pixels showing the layout's `reference` screen fitted.
    OffscreenRenderer(int width, int height, Vector2 reference);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Draws the scene as it is now (`pointer`: where a hovering pointer is, in layout units).
    void Draw(std::optional<Vector2> pointer = std::nullopt);
    // Writes the picture as a PNG file; absent on success, else the error.
    std::optional<std::string> SavePng(const std::string& file) const;

    // The picture (32-bit ARGB).
    SDL_Surface* Surface() const { return surface; }
    const ViewFit& Fit() const { return fit; }
    SceneRenderer& Renderer() { return *sceneRenderer; }

private:
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SceneRenderer> sceneRenderer;
    ViewFit fit;
};

}  // namespace engine

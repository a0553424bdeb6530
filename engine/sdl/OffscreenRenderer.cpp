#include "engine/sdl/OffscreenRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>

#include "engine/sdl/SceneRenderer.h"

namespace engine {

OffscreenRenderer::OffscreenRenderer(int width, int height, Vector2 reference)
    : fit(ViewFit::Fit(reference, width, height))
{
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        throw std::runtime_error(std::string("cannot make a picture: ") + SDL_GetError());
    }
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        SDL_FreeSurface(surface);
        throw std::runtime_error(std::string("cannot draw into a picture: ") + SDL_GetError());
    }
    sceneRenderer = std::make_unique<SceneRenderer>(renderer);
}

OffscreenRenderer::~OffscreenRenderer()
{
    sceneRenderer.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void OffscreenRenderer::Draw(std::optional<Vector2> pointer)
{
    sceneRenderer->Draw(fit, pointer);
    SDL_RenderPresent(renderer);
}

std::optional<std::string> OffscreenRenderer::SavePng(const std::string& file) const
{
    if (IMG_SavePNG(surface, file.c_str()) != 0) {
        return std::string("cannot write ") + file + ": " + IMG_GetError();
    }
    return std::nullopt;
}

}  // namespace engine

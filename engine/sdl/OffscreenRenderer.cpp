/*
 * A 32-bit surface in memory serves as the target of a software renderer, and a SceneRenderer
 * draws the scene into it. Draw fills the surface; SavePng encodes whatever it holds at that
 * moment, so Draw comes first.
 */
#include "engine/sdl/OffscreenRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>
#include <vector>

#include "engine/sdl/SceneRenderer.h"
#include "engine/services/FileSystem.h"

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
        // The destructor does not run when a constructor throws, so the surface is freed by hand.
        SDL_FreeSurface(surface);
        throw std::runtime_error(std::string("cannot draw into a picture: ") + SDL_GetError());
    }
    sceneRenderer = std::make_unique<SceneRenderer>(renderer);
}

OffscreenRenderer::~OffscreenRenderer()
{
    // Torn down in reverse order of creation: the scene renderer's textures belong to the
    // renderer, and the renderer draws into the surface.
    sceneRenderer.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void OffscreenRenderer::Draw(std::optional<Vector2> pointer)
{
    sceneRenderer->Draw(fit, pointer);
    // SDL may hold drawing commands back in a batch; presenting makes sure they have reached the
    // surface before it is read.
    SDL_RenderPresent(renderer);
}

std::optional<std::string> OffscreenRenderer::SavePng(const std::string& file) const
{
    // Encoded in memory first, then written as a whole (atomically, or through to a device):
    // a full disk or /dev/full is a failure, never an empty or half picture.
    std::vector<uint8_t> png;
    SDL_RWops* sink = SDL_AllocRW();
    if (sink == nullptr) {
        return std::string("cannot write ") + file + ": " + SDL_GetError();
    }
    sink->hidden.unknown.data1 = &png;
    sink->size = [](SDL_RWops* rw) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size());
    };
    sink->seek = [](SDL_RWops* rw, Sint64 offset, int whence) -> Sint64 {
        // Only "where am I" is asked of a stream being written.
        const auto end =
            static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size());
        // Bytes are only ever appended, so the position equals the size: after 100 bytes the
        // answer is 100.
        return whence == RW_SEEK_CUR && offset == 0 ? end : -1;
    };
    sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    sink->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        auto* bytes = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
        const auto* first = static_cast<const uint8_t*>(data);
        // SDL counts in items: 4 items of 2 bytes append 8 bytes and report 4.
        bytes->insert(bytes->end(), first, first + size * count);
        return count;
    };
    sink->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    // The last argument has SDL_image close the sink, which frees it through the close callback,
    // so it must not be touched afterwards.
    if (IMG_SavePNG_RW(surface, sink, 1) != 0) {
        return std::string("cannot write ") + file + ": " + IMG_GetError();
    }
    if (!FileSystem::WriteAllBytes(file, png)) {
        return std::string("cannot write ") + file;
    }
    return std::nullopt;
}

}  // namespace engine

#include "engine/sdl/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/services/Log.h"

namespace engine {

namespace {

constexpr int kSvgStep = 32;
constexpr int kMaxSvgPixels = 4096;

int RoundUpToStep(int pixels)
{
    pixels = std::clamp(pixels, 1, kMaxSvgPixels);
    return (pixels + kSvgStep - 1) / kSvgStep * kSvgStep;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* target) : renderer(target) {}

TextureCache::~TextureCache()
{
    Clear();
}

const TextureCache::Picture* TextureCache::Get(const std::string& file, int pixelWidth, int pixelHeight)
{
    std::pair<int, int> size{0, 0};
    if (IsSvg(file)) {
        const auto [naturalWidth, naturalHeight] = NaturalSize(file);
        if (naturalWidth <= 0 || naturalHeight <= 0) {
            return nullptr;
        }
        // Rasterised at the drawn size, never below the picture's own.
        size = {RoundUpToStep(std::max(pixelWidth, naturalWidth)), RoundUpToStep(std::max(pixelHeight, naturalHeight))};
    }
    auto key = std::make_pair(file, size);
    auto found = pictures.find(key);
    if (found == pictures.end()) {
        found = pictures.emplace(std::move(key), Load(file, size.first, size.second)).first;
    }
    return found->second.texture != nullptr ? &found->second : nullptr;
}

void TextureCache::Clear()
{
    for (auto& [key, picture] : pictures) {
        if (picture.texture != nullptr) {
            SDL_DestroyTexture(picture.texture);
        }
    }
    pictures.clear();
}

std::pair<int, int> TextureCache::NaturalSize(const std::string& file)
{
    auto found = sizes.find(file);
    if (found == sizes.end()) {
        std::pair<int, int> size{0, 0};
        if (SDL_Surface* surface = IMG_Load(file.c_str())) {
            size = {surface->w, surface->h};
            SDL_FreeSurface(surface);
        }
        found = sizes.emplace(file, size).first;
    }
    return found->second;
}

TextureCache::Picture TextureCache::Load(const std::string& file, int width, int height)
{
    SDL_Surface* surface = nullptr;
    if (IsSvg(file)) {
        // Keep the picture's aspect inside the asked size.
        const auto [naturalWidth, naturalHeight] = NaturalSize(file);
        const float scale = std::min(static_cast<float>(width) / static_cast<float>(naturalWidth),
                                     static_cast<float>(height) / static_cast<float>(naturalHeight));
        if (SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb")) {
            surface = IMG_LoadSizedSVG_RW(source, std::max(1, static_cast<int>(std::lround(naturalWidth * scale))),
                                          std::max(1, static_cast<int>(std::lround(naturalHeight * scale))));
            SDL_RWclose(source);
        }
    } else {
        surface = IMG_Load(file.c_str());
    }
    if (surface == nullptr) {
        Log::Warning("cannot read picture " + file + ": " + IMG_GetError());
        return {};
    }
    Picture picture;
    picture.texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (IsSvg(file)) {
        std::tie(picture.width, picture.height) = NaturalSize(file);
    } else {
        picture.width = surface->w;
        picture.height = surface->h;
    }
    SDL_FreeSurface(surface);
    if (picture.texture == nullptr) {
        Log::Warning("cannot make a texture of " + file + ": " + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeLinear);
    return picture;
}

bool TextureCache::IsSvg(const std::string& file)
{
    return file.size() >= 4 && file.compare(file.size() - 4, 4, ".svg") == 0;
}

}  // namespace engine

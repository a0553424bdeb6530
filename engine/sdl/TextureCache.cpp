/*
 * Loads picture files into SDL textures and keeps them by file and drawn size. Get reduces the
 * request to a key, and on a miss makes room, calls Load and stores the result, even a failed one.
 * NaturalSize reads a file's header once and decides whether Load may decode it at all. Two maps
 * must agree: pictures holds the textures, and made holds the order in which a file's sizes were
 * added. The textures belong to the renderer, so the cache has to be destroyed before it.
 */
#include "engine/sdl/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/services/Log.h"
#include "engine/services/PictureHeader.h"

namespace engine {

TextureCache::TextureCache(SDL_Renderer* target) : renderer(target) {}

TextureCache::~TextureCache()
{
    Clear();
}

const TextureCache::Picture* TextureCache::Get(const std::string& file, int pixelWidth, int pixelHeight)
{
    Size size{0, 0};
    if (pixelWidth > 0 && pixelHeight > 0) {
        // Each side is capped by itself: 5000 x 3000 becomes 4096 x 3000.
        size = {std::min(pixelWidth, kMaxPixels), std::min(pixelHeight, kMaxPixels)};
        // A request for the picture's own size shares the (0, 0) entry instead of making a second,
        // equal texture.
        if (size == NaturalSize(file)) {
            size = {0, 0};
        }
    }
    Key key{file, size};
    auto found = pictures.find(key);
    if (found == pictures.end()) {
        std::deque<Size>& sizesMade = made[file];
        // The fifth size of a file pushes out the one made first, however recently it was drawn,
        // since a hit does not renew it. Pointers that Get returned for that size are then no
        // longer valid. Forget leaves the list alone, so the size is popped here.
        if (static_cast<int>(sizesMade.size()) >= kSizesPerPicture) {
            Forget({file, sizesMade.front()});
            sizesMade.pop_front();
        }
        sizesMade.push_back(size);
        // A failed load is stored with a null texture, so later calls return null without reading
        // the file again.
        found = pictures.emplace(key, Load(file, size)).first;
    }
    return found->second.texture != nullptr ? &found->second : nullptr;
}

void TextureCache::Clear()
{
    for (auto& [key, picture] : pictures) {
        if (picture.texture != nullptr) {
            SDL_DestroyTexture(picture.texture);
            ++dropped;
        }
    }
    // The natural sizes stay, so headers are not read again after a clear.
    pictures.clear();
    made.clear();
}

void TextureCache::Forget(const Key& key)
{
    auto found = pictures.find(key);
    if (found != pictures.end()) {
        if (found->second.texture != nullptr) {
            SDL_DestroyTexture(found->second.texture);
            ++dropped;
        }
        pictures.erase(found);
    }
}

TextureCache::Size TextureCache::NaturalSize(const std::string& file)
{
    auto found = sizes.find(file);
    if (found == sizes.end()) {
        // Read from the file's header: nothing is decoded or rasterised to learn a size, and a
        // picture too large to draw is refused before it is (one line, once per file).
        Size size{0, 0};
        if (const std::optional<Size> header = PictureHeader::ReadFileSize(file)) {
            if (header->first > PictureHeader::kMaxSide || header->second > PictureHeader::kMaxSide) {
                Log::Warning("picture " + file + " is " + std::to_string(header->first) + "x" +
                             std::to_string(header->second) + ", past the " +
                             std::to_string(PictureHeader::kMaxSide) +
                             " pixels a side may have; it is not drawn");
            } else {
                size = *header;
            }
        } else {
            Log::Warning("cannot read picture " + file + ": no picture size in its header");
        }
        // A size of (0, 0) is remembered as well, which keeps the warnings above to one per file.
        found = sizes.emplace(file, size).first;
    }
    return found->second;
}

TextureCache::Picture TextureCache::Load(const std::string& file, Size size)
{
    const Size natural = NaturalSize(file);
    SDL_Surface* surface = nullptr;
    if (natural.first <= 0 || natural.second <= 0) {
        surface = nullptr;
    } else if (IsSvg(file) && size.first > 0) {
        // Rasterised at the drawn size (the picture's shape kept inside it).
        if (SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb")) {
            surface = IMG_LoadSizedSVG_RW(source, size.first, size.second);
            // The SVG loader does not close its source, so it is closed here whether or not
            // loading worked.
            SDL_RWclose(source);
        }
    } else if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
        // One known 32-bit format serves both steps that follow: the stretch needs source and
        // target alike, and IsOpaque reads this layout.
        surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (surface != nullptr && size.first > 0) {
            // Scaled once, smoothly; drawing then copies it as it is.
            SDL_Surface* scaled =
                SDL_CreateRGBSurfaceWithFormat(0, size.first, size.second, 32, SDL_PIXELFORMAT_ARGB8888);
            if (scaled != nullptr && SDL_SoftStretchLinear(surface, nullptr, scaled, nullptr) == 0) {
                SDL_FreeSurface(surface);
                surface = scaled;
            } else if (scaled != nullptr) {
                // If scaling fails, the surface at the picture's own size is kept and becomes the
                // texture.
                SDL_FreeSurface(scaled);
            }
        }
    }
    if (surface == nullptr) {
        // A picture whose size could not be had was reported with it.
        if (size.first == 0 && natural.first > 0) {
            Log::Warning("cannot read picture " + file + ": " + IMG_GetError());
        }
        return {};
    }
    Picture picture;
    picture.texture = SDL_CreateTextureFromSurface(renderer, surface);
    // The natural size, not the texture's: a 64 x 64 picture made for 128 x 128 still reports 64,
    // the unit slice borders use.
    picture.width = natural.first;
    picture.height = natural.second;
    picture.opaque = IsOpaque(surface);
    SDL_FreeSurface(surface);
    if (picture.texture == nullptr) {
        Log::Warning("cannot make a texture of " + file + ": " + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeLinear);
    return picture;
}

bool TextureCache::IsOpaque(const SDL_Surface* surface)
{
    // Another layout may hold alpha elsewhere; answering false just means the picture is blended.
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        return false;
    }
    for (int y = 0; y < surface->h; ++y) {
        // Rows are stepped by pitch in bytes, since a row may be padded beyond its pixels.
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            // Alpha is the top byte: 0xff102030 passes, 0x80102030 ends the search.
            if ((row[x] & 0xff000000u) != 0xff000000u) {
                return false;
            }
        }
    }
    return true;
}

bool TextureCache::IsSvg(const std::string& file)
{
    // The length test comes first because size() - 4 would wrap round on a shorter name.
    return file.size() >= 4 && file.compare(file.size() - 4, 4, ".svg") == 0;
}

}  // namespace engine

#pragma once

#include <deque>
#include <map>
#include <string>
#include <utility>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// The pictures a renderer draws, loaded into textures. A picture is kept at its own size (for
// slicing) and at the pixel sizes it is drawn at: SVG rasterised there, PNG and JPEG scaled there
// once (smoothly), so that every frame copies pixels one to one instead of scaling them again.
// A few sizes are kept per picture (a resized window leaves the oldest behind). A picture that
// cannot be read is reported once and drawn as nothing.
class TextureCache {
public:
    // A loaded picture: its texture and the picture's own size in its pixels (an SVG's view
    // size), which slice borders are measured in; opaque when no pixel of the texture lets
    // anything under it show (it may then be copied over instead of blended).
    struct Picture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool opaque = false;
    };

    static constexpr int kSizesPerPicture = 4;
    static constexpr int kMaxPixels = 4096;

    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The picture in `file` made for drawing `pixelWidth` x `pixelHeight` pixels (0 x 0: at its
    // own size), or null.
    const Picture* Get(const std::string& file, int pixelWidth, int pixelHeight);
    // Releases every texture.
    void Clear();
    // The number of textures released so far.
    long TexturesDropped() const { return dropped; }

private:
    using Size = std::pair<int, int>;
    using Key = std::pair<std::string, Size>;

    // The picture's own size, read once per file; (0, 0) when it cannot be read.
    Size NaturalSize(const std::string& file);
    // The picture as a texture of `size` ((0, 0): its own).
    Picture Load(const std::string& file, Size size);
    void Forget(const Key& key);
    // Whether every pixel of an ARGB8888 surface is fully opaque.
    static bool IsOpaque(const SDL_Surface* surface);
    static bool IsSvg(const std::string& file);

    SDL_Renderer* renderer;
    std::map<std::string, Size> sizes;
    std::map<Key, Picture> pictures;
    // The sizes made of each file, oldest first.
    std::map<std::string, std::deque<Size>> made;
    long dropped = 0;
};

}  // namespace engine

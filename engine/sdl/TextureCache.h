#pragma once

#include <map>
#include <string>
#include <utility>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// The pictures a renderer draws, loaded once into textures: PNG and JPEG at their own size,
// SVG rasterised at the size it is drawn at (rounded up to steps of 32 pixels, so a window
// being resized makes few copies). A picture that cannot be read is reported once and drawn
// as nothing.
class TextureCache {
public:
    // A loaded picture: its texture and the picture's own size in its pixels (an SVG's view
    // size), which slice borders are measured in.
    struct Picture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The picture in `file` for drawing `pixelWidth` x `pixelHeight` pixels, or null.
    const Picture* Get(const std::string& file, int pixelWidth, int pixelHeight);
    // Releases every texture.
    void Clear();

private:
    // The picture's own size, read once per file; (0, 0) when it cannot be read.
    std::pair<int, int> NaturalSize(const std::string& file);
    Picture Load(const std::string& file, int width, int height);
    static bool IsSvg(const std::string& file);

    SDL_Renderer* renderer;
    std::map<std::string, std::pair<int, int>> sizes;
    // Keyed by file and, for SVG, the rasterised size ((0, 0) for other pictures).
    std::map<std::pair<std::string, std::pair<int, int>>, Picture> pictures;
};

}  // namespace engine

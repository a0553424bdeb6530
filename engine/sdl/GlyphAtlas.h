#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <SDL_ttf.h>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// Rendered glyphs kept in a few large textures (pages), so text is drawn by copying pieces of
// them, tinted per glyph. A glyph is rendered once per font, pixel size and style, white on
// transparent. When the pages are full everything is dropped and rendered again as needed.
class GlyphAtlas {
public:
    // A font file and face, as a TtfFont names it.
    struct FontFile {
        std::string file;
        long faceIndex = 0;
        auto operator<=>(const FontFile& other) const = default;
    };
    // One glyph in a page: its piece of the page and where that piece goes from the pen
    // position on the baseline (left, and up to the piece's top edge).
    struct Glyph {
        SDL_Texture* page = nullptr;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
    };

    static constexpr int kPageSize = 512;
    static constexpr int kMaxPages = 16;
    static constexpr int kMaxPixelSize = 400;  // its glyphs still fit a page

    explicit GlyphAtlas(SDL_Renderer* renderer);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph of `codePoint` in `font` at `pixelSize` (clamped to 1..kMaxPixelSize), or null
    // when the font cannot be opened or has nothing to draw for it (a space).
    const Glyph* Find(const FontFile& font, char32_t codePoint, int pixelSize, bool bold, bool italic);
    // The number of pages in use.
    int PageCount() const { return static_cast<int>(pages.size()); }
    // Drops every glyph and page (the opened fonts stay).
    void Clear();
    // The number of pages destroyed so far.
    long PagesDropped() const { return pagesDropped; }

private:
    struct Key {
        int font = 0;
        char32_t codePoint = 0;
        int pixelSize = 0;
        int style = 0;
        bool operator==(const Key& other) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        int shelfX = 0;  // the next free column on the current shelf
        int shelfY = 0;  // the current shelf's top
        int shelfHeight = 0;
    };

    // The opened face for a font, size and style, or null.
    TTF_Font* Face(int fontId, const FontFile& font, int pixelSize, int style);
    int FontId(const FontFile& font);
    // Renders a glyph into a page; an empty glyph (nothing drawn) when there is nothing to draw.
    Glyph Render(TTF_Font* face, char32_t codePoint);
    // The smallest rectangle holding every pixel of an ARGB8888 surface that is not fully
    // transparent; empty when there is none.
    static SDL_Rect InkedArea(const SDL_Surface* surface);
    // Room for a piece of this size: a page and its top-left corner; false when all are full.
    bool Place(int width, int height, Page*& page, int& x, int& y);
    bool AddPage();

    SDL_Renderer* renderer;
    std::map<FontFile, int> fontIds;
    std::map<std::tuple<int, int, int>, TTF_Font*> faces;
    std::unordered_map<Key, Glyph, KeyHash> glyphs;
    std::vector<Page> pages;
    long pagesDropped = 0;
};

}  // namespace engine

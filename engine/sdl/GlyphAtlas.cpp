/*
 * Glyphs are rasterised on first request, trimmed to their ink and packed into texture pages;
 * later requests are answered from a hash map. Find drives the work: Face opens the font once,
 * Render draws the glyph and Place gives it a spot on the last page. Pages and map entries live
 * and die together in Clear, so a pointer from Find holds only until Clear runs, which a later
 * Find may cause itself.
 */
#include "engine/sdl/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/services/Log.h"

namespace engine {

namespace {

// The free column right of each glyph and the free row below it: a glyph 10 pixels wide takes 11
// columns.
constexpr int kPadding = 1;

}  // namespace

// The style is made of the bold bit (1) and the italic bit (2), so font * 4 + style differs for
// each pair: font 2 in bold italic gives 11.
std::size_t GlyphAtlas::KeyHash::operator()(const Key& key) const
{
    std::size_t hash = static_cast<std::size_t>(key.codePoint);
    hash = hash * 1000003u ^ static_cast<std::size_t>(key.pixelSize);
    hash = hash * 1000003u ^ static_cast<std::size_t>(key.font * 4 + key.style);
    return hash;
}

GlyphAtlas::GlyphAtlas(SDL_Renderer* target) : renderer(target)
{
    if (TTF_Init() != 0) {
        Log::Error(std::string("TTF_Init failed: ") + TTF_GetError());
    }
}

// The renderer must still exist here, because the pages are its textures. Faces are closed before
// TTF_Quit, which shuts down the library they belong to.
GlyphAtlas::~GlyphAtlas()
{
    Clear();
    for (auto& [key, face] : faces) {
        if (face != nullptr) {
            TTF_CloseFont(face);
        }
    }
    TTF_Quit();
}

// Empty results are stored too, so a space or a font that cannot be opened costs one attempt and
// then a lookup, until Clear.
const GlyphAtlas::Glyph* GlyphAtlas::Find(const FontFile& font, char32_t codePoint, int pixelSize, bool bold,
                                          bool italic)
{
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const int style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
    const Key key{FontId(font), codePoint, pixelSize, style};
    auto found = glyphs.find(key);
    if (found == glyphs.end()) {
        TTF_Font* face = Face(key.font, font, pixelSize, style);
        Glyph glyph = face != nullptr ? Render(face, codePoint) : Glyph{};
        // A glyph larger than a page would fail again after Clear, so it must not empty the atlas
        // for nothing. The largest side that fits is 511.
        const bool fits = glyph.width + kPadding <= kPageSize && glyph.height + kPadding <= kPageSize;
        if (face != nullptr && glyph.width > 0 && glyph.page == nullptr && fits) {
            // Every page is full: start again with empty pages.
            Clear();
            glyph = Render(face, codePoint);
        }
        // Stored only after a possible Clear, which would have removed the entry again.
        found = glyphs.emplace(key, glyph).first;
    }
    return found->second.page != nullptr ? &found->second : nullptr;
}

void GlyphAtlas::Clear()
{
    for (Page& page : pages) {
        SDL_DestroyTexture(page.texture);
        // The count only goes up, so a caller that compares it before and after some work sees
        // whether textures went away.
        ++pagesDropped;
    }
    pages.clear();
    glyphs.clear();
}

TTF_Font* GlyphAtlas::Face(int fontId, const FontFile& font, int pixelSize, int style)
{
    // A face that failed to open stays as a null entry, so the error is logged once per font, size
    // and style.
    auto [slot, added] = faces.try_emplace(std::make_tuple(fontId, pixelSize, style), nullptr);
    if (added) {
        slot->second = TTF_OpenFontIndex(font.file.c_str(), pixelSize, font.faceIndex);
        if (slot->second == nullptr) {
            Log::Error("cannot open font " + font.file + ": " + TTF_GetError());
        } else {
            TTF_SetFontStyle(slot->second, style);
            TTF_SetFontHinting(slot->second, TTF_HINTING_LIGHT);
        }
    }
    return slot->second;
}

int GlyphAtlas::FontId(const FontFile& font)
{
    // The size is read before the insertion, so new fonts get 0, 1, 2 and so on, and a known font
    // keeps its id.
    return fontIds.try_emplace(font, static_cast<int>(fontIds.size())).first->second;
}

GlyphAtlas::Glyph GlyphAtlas::Render(TTF_Font* face, char32_t codePoint)
{
    Glyph glyph;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(face, codePoint, &minX, &maxX, &minY, &maxY, &advance) != 0 || maxX <= minX ||
        maxY <= minY) {
        return glyph;
    }
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(face, codePoint, white);
    if (rendered == nullptr) {
        return glyph;
    }
    // InkedArea reads alpha from the top byte of each pixel and the pages use this same format, so
    // the conversion must come before both.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (surface == nullptr) {
        return glyph;
    }
    // The surface's top edge is the font's ascent above the baseline; its left edge the pen.
    // Only its inked part is kept: fully transparent pixels leave what is under them as it is,
    // so dropping them changes nothing drawn and saves blending them on every frame.
    const SDL_Rect inked = InkedArea(surface);
    glyph.width = inked.w;
    glyph.height = inked.h;
    glyph.left = inked.x;
    // With an ascent of 20 and 5 clear rows on top, the piece begins 15 pixels above the baseline.
    glyph.top = TTF_FontAscent(face) - inked.y;
    Page* page = nullptr;
    // The size is already set when Place fails, and Find tells a glyph without room from one
    // without ink by just that: a width but no page.
    if (inked.w > 0 && Place(glyph.width, glyph.height, page, glyph.x, glyph.y)) {
        const SDL_Rect area{glyph.x, glyph.y, glyph.width, glyph.height};
        // The surface's pitch goes along with this pointer, so each row steps over the trimmed
        // columns.
        const auto* first = static_cast<const Uint8*>(surface->pixels) + inked.y * surface->pitch +
                            inked.x * static_cast<int>(sizeof(Uint32));
        SDL_UpdateTexture(page->texture, &area, first, surface->pitch);
        glyph.page = page->texture;
    }
    SDL_FreeSurface(surface);
    return glyph;
}

SDL_Rect GlyphAtlas::InkedArea(const SDL_Surface* surface)
{
    // The bounds start inside out, so the first inked pixel sets all four. Ink in columns 3 to 7
    // gives a width of 5.
    int left = surface->w;
    int right = -1;
    int top = surface->h;
    int bottom = -1;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & 0xff000000u) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
        }
    }
    return right < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

// Packs in shelves, left to right and then downwards. Only the last page is tried; room left on
// earlier pages stays unused.
bool GlyphAtlas::Place(int width, int height, Page*& page, int& x, int& y)
{
    if (width + kPadding > kPageSize || height + kPadding > kPageSize) {
        return false;
    }
    if (pages.empty() && !AddPage()) {
        return false;
    }
    Page* current = &pages.back();
    if (current->shelfX + width + kPadding > kPageSize) {
        // The shelf is full: a new shelf below.
        current->shelfY += current->shelfHeight;
        current->shelfX = 0;
        current->shelfHeight = 0;
    }
    // Checked for each glyph, not just on a new shelf, because a taller glyph can reach past the
    // page's bottom on a shelf already begun.
    if (current->shelfY + height + kPadding > kPageSize) {
        if (static_cast<int>(pages.size()) >= kMaxPages || !AddPage()) {
            return false;
        }
        // Adding a page may move the vector's elements, so the pointer is taken anew.
        current = &pages.back();
    }
    page = current;
    x = current->shelfX;
    y = current->shelfY;
    current->shelfX += width + kPadding;
    current->shelfHeight = std::max(current->shelfHeight, height + kPadding);
    return true;
}

bool GlyphAtlas::AddPage()
{
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
    if (texture == nullptr) {
        Log::Error(std::string("cannot make a glyph page: ") + SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Glyphs are copied pixel for pixel; a clear page keeps the gaps between them transparent.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    const std::vector<Uint32> clear(static_cast<std::size_t>(kPageSize) * kPageSize, 0u);
    SDL_UpdateTexture(texture, nullptr, clear.data(), kPageSize * static_cast<int>(sizeof(Uint32)));
    pages.push_back(Page{texture, 0, 0, 0});
    return true;
}

}  // namespace engine

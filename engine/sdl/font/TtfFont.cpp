/*
 * Finds a font file through fontconfig, opens it with SDL2_ttf and measures its glyphs. SDL2_ttf
 * is opened here at whole pixel sizes, so FaceAt keeps one face per rounded size and weight, and
 * Metrics and Advance scale its numbers to the exact size asked. Open starts the library before it
 * makes a font, and the font's destructor ends it, so the two calls stay paired.
 */
#include "engine/sdl/font/TtfFont.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

#include "engine/services/Log.h"

namespace engine {

namespace {

// Keeps SDL2_ttf initialised while any font is open (TTF_Init counts its callers).
bool InitTtf()
{
    if (TTF_Init() != 0) {
        Log::Error(std::string("TTF_Init failed: ") + TTF_GetError());
        return false;
    }
    return true;
}

// The file of the best fontconfig match for `pattern` if it covers `probe`.
std::optional<std::pair<std::string, long>> MatchFont(const char* pattern, FcChar32 probe)
{
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (query == nullptr) {
        return std::nullopt;
    }
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    FcPatternDestroy(query);
    if (match == nullptr) {
        return std::nullopt;
    }
    std::optional<std::pair<std::string, long>> found;
    FcChar8* file = nullptr;
    FcCharSet* charset = nullptr;
    int index = 0;
    // Fontconfig returns its nearest font even when nothing fits the pattern, so the character set
    // decides whether the match is usable.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
        FcCharSetHasChar(charset, probe)) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The path belongs to the match, which is destroyed next, so it is copied. The index stays
        // 0 if the match names none.
        found = std::make_pair(std::string(reinterpret_cast<const char*>(file)), static_cast<long>(index));
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace

std::shared_ptr<TtfFont> TtfFont::Open(const std::string& file, long faceIndex)
{
    if (!InitTtf()) {
        return nullptr;
    }
    std::shared_ptr<TtfFont> font(new TtfFont(file, faceIndex));
    // Opening one face shows whether the file is usable. On failure the font is released, and its
    // destructor balances the TTF_Init.
    if (font->FaceAt(16, false) == nullptr) {
        return nullptr;
    }
    return font;
}

std::shared_ptr<TtfFont> TtfFont::OpenSystemFont()
{
    std::optional<std::pair<std::string, long>> found = FindSystemFontFile();
    if (!found) {
        return nullptr;
    }
    return Open(found->first, found->second);
}

void TtfFont::ReadSystemFonts()
{
    // This registers the function without opening a font.
    Font::SetSystemFontReader([]() -> std::shared_ptr<const Font> { return OpenSystemFont(); });
}

std::optional<std::pair<std::string, long>> TtfFont::FindSystemFontFile()
{
    if (!FcInit()) {
        return std::nullopt;
    }
    constexpr FcChar32 kZhong = 0x4E2D;  // 中
    std::optional<std::pair<std::string, long>> found;
    // Tried in order; the first match that has the probe character wins.
    for (const char* pattern : {"sans-serif:lang=zh-cn", "WenQuanYi Micro Hei"}) {
        found = MatchFont(pattern, kZhong);
        if (found) {
            break;
        }
    }
    // Nothing else uses fontconfig; releasing it returns its caches.
    FcFini();
    return found;
}

// Owns one open SDL2_ttf font; copying is barred because two owners would close it twice.
struct TtfFont::Face {
    explicit Face(TTF_Font* font) : font(font) {}
    ~Face() { TTF_CloseFont(font); }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    TTF_Font* const font;
};

TtfFont::TtfFont(std::string file, long faceIndex) : mFile(std::move(file)), mFaceIndex(faceIndex) {}

TtfFont::~TtfFont()
{
    // Faces must be closed while the library still runs; the member's own destruction would come
    // after TTF_Quit.
    mFaces.clear();
    TTF_Quit();
}

FontMetrics TtfFont::Metrics(float size) const
{
    const int pixelSize = PixelSize(size);
    const Face* opened = FaceAt(pixelSize, false);
    if (opened == nullptr) {
        // Without a face, plausible proportions of the size keep layout working.
        return FontMetrics{0.8f * size, 0.2f * size, size};
    }
    TTF_Font* face = opened->font;
    const float scale = size / static_cast<float>(pixelSize);
    return FontMetrics{static_cast<float>(TTF_FontAscent(face)) * scale,
                       static_cast<float>(-TTF_FontDescent(face)) * scale,
                       static_cast<float>(TTF_FontLineSkip(face)) * scale};
}

float TtfFont::Advance(char32_t codePoint, float size, bool bold) const
{
    const int pixelSize = PixelSize(size);
    // Bit 0 is the weight, bits 1 to 19 the pixel size and the code point starts at bit 20, so a
    // pixel size must stay below 2^19. Bold 'A' at 16 gives 65 * 2^20 + 32 + 1.
    const unsigned long long key = (static_cast<unsigned long long>(codePoint) << 20) |
                                   (static_cast<unsigned long long>(pixelSize) << 1) | (bold ? 1u : 0u);
    const float scale = size / static_cast<float>(pixelSize);
    // The cache holds the advance at the whole pixel size, so sizes 15.6 and 16.4 share the entry
    // for 16 and differ in the scale.
    if (auto cached = mAdvances.find(key); cached != mAdvances.end()) {
        return cached->second * scale;
    }
    float advance = 0.0f;
    const Face* face = FaceAt(pixelSize, bold);
    int minX = 0, maxX = 0, minY = 0, maxY = 0, whole = 0;
    if (face != nullptr &&
        TTF_GlyphMetrics32(face->font, codePoint, &minX, &maxX, &minY, &maxY, &whole) == 0) {
        advance = static_cast<float>(whole);
    }
    // A glyph that could not be measured is stored with width 0 and not asked for again.
    mAdvances.emplace(key, advance);
    return advance * scale;
}

bool TtfFont::CanDraw(char32_t codePoint) const
{
    // Line breaks and other control characters take no glyph.
    if (codePoint < U' ') {
        return true;
    }
    const Face* face = FaceAt(PixelSize(16.0f), false);
    return face != nullptr && TTF_GlyphIsProvided32(face->font, codePoint) != 0;
}

TtfFont::Face* TtfFont::FaceAt(int pixelSize, bool bold) const
{
    // The empty slot is added before opening, so a failure leaves null there and is logged once
    // per size and weight. Faces stay until the font is destroyed, which keeps the returned
    // pointers valid.
    auto [slot, added] = mFaces.try_emplace(std::make_pair(pixelSize, bold), nullptr);
    if (added) {
        TTF_Font* font = TTF_OpenFontIndex(mFile.c_str(), pixelSize, mFaceIndex);
        if (font == nullptr) {
            Log::Error("cannot open font " + mFile + ": " + TTF_GetError());
        } else {
            if (bold) {
                TTF_SetFontStyle(font, TTF_STYLE_BOLD);
            }
            slot->second = std::make_unique<Face>(font);
        }
    }
    return slot->second.get();
}

int TtfFont::PixelSize(float size)
{
    // Written as a negation so that NaN also gives 1; callers divide by the result, so it must not
    // be 0.
    if (!(size >= 1.0f)) {
        return 1;
    }
    // Past the cap, the callers' scale makes up the difference.
    return std::min(kMaxPixelSize, static_cast<int>(std::lround(size)));
}

}  // namespace engine

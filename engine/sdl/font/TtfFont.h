#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/text/Font.h"

namespace engine {

// A font file read through FreeType (SDL2_ttf; no window or video subsystem needed), and the
// reader of the system font the text layout measures with by default (ReadSystemFonts). Sizes are
// pixel sizes; the file is opened once per whole pixel size and style, and fractional sizes
// scale the nearest one. Advances are cached per character, size and style.
class TtfFont : public Font {
public:
    // Opens the font at `file` (face `faceIndex` of a collection); absent if it cannot be read.
    static std::shared_ptr<TtfFont> Open(const std::string& file, long faceIndex = 0);
    // The system's sans-serif font that covers Chinese, found through fontconfig; absent if none.
    static std::shared_ptr<TtfFont> OpenSystemFont();
    // Makes OpenSystemFont the reader of the default font (Font::SetSystemFontReader).
    static void ReadSystemFonts();
    // The file and face index of the system's sans-serif font for Chinese text, or absent.
    static std::optional<std::pair<std::string, long>> FindSystemFontFile();

    ~TtfFont() override;
    TtfFont(const TtfFont&) = delete;
    TtfFont& operator=(const TtfFont&) = delete;

    FontMetrics Metrics(float size) const override;
    float Advance(char32_t codePoint, float size, bool bold) const override;
    bool CanDraw(char32_t codePoint) const override;
    // The file this font was read from.
    const std::string& File() const { return mFile; }
    // The face of the file (of a collection) this font uses.
    long FaceIndex() const { return mFaceIndex; }

private:
    TtfFont(std::string file, long faceIndex);
    // One opened face of the file, held by the font library's own type (named in the source
    // only: its declaration differs between SDL2_ttf versions).
    struct Face;
    // The opened face at the whole pixel size nearest `size` (clamped to 1..kMaxPixelSize);
    // null when the file cannot be opened at that size.
    Face* FaceAt(int pixelSize, bool bold) const;
    static int PixelSize(float size);

    static constexpr int kMaxPixelSize = 512;

    // -- source
    std::string mFile;
    long mFaceIndex = 0;
    // -- opened faces and cached advances
    mutable std::map<std::pair<int, bool>, std::unique_ptr<Face>> mFaces;
    mutable std::unordered_map<unsigned long long, float> mAdvances;
};

}  // namespace engine

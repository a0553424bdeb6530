#include "engine/text/Font.h"

#include "engine/services/Log.h"
#include "engine/text/FixedFont.h"

namespace engine {

namespace {

std::shared_ptr<const Font>& DefaultSlot()
{
    static std::shared_ptr<const Font> font;
    return font;
}

Font::SystemFontReader& ReaderSlot()
{
    static Font::SystemFontReader reader = nullptr;
    return reader;
}

// The default font is the fixed-metrics stand-in, made when no system font could be opened.
bool& StandInSlot()
{
    static bool standIn = false;
    return standIn;
}

}  // namespace

std::shared_ptr<const Font> Font::Default()
{
    std::shared_ptr<const Font>& font = DefaultSlot();
    if (!font) {
        const SystemFontReader reader = ReaderSlot();
        font = reader != nullptr ? reader() : nullptr;
        if (!font) {
            Log::Warning("no CJK font found; text is measured with fixed metrics");
            font = std::make_shared<FixedFont>();
            StandInSlot() = true;
        }
    }
    return font;
}

void Font::SetDefault(std::shared_ptr<const Font> font)
{
    DefaultSlot() = std::move(font);
    StandInSlot() = false;
}

void Font::SetSystemFontReader(SystemFontReader reader)
{
    ReaderSlot() = reader;
    // A stand-in made for want of a reader gives way to the font the new one opens.
    if (StandInSlot()) {
        SetDefault(nullptr);
    }
}

}  // namespace engine

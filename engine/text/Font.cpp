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

}  // namespace

std::shared_ptr<const Font> Font::Default()
{
    std::shared_ptr<const Font>& font = DefaultSlot();
    if (!font) {
        font = OpenSystemFont();
        if (!font) {
            Log::Warning("no CJK font found; text is measured with fixed metrics");
            font = std::make_shared<FixedFont>();
        }
    }
    return font;
}

void Font::SetDefault(std::shared_ptr<const Font> font)
{
    DefaultSlot() = std::move(font);
}

}  // namespace engine

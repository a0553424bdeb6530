// libFuzzer harness: any bytes as label markup must parse, lay out, measure and hit-test
// without crashing or hanging. The first bytes choose the box and the settings.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/text/FixedFont.h"
#include "engine/text/RichTextMarkup.h"
#include "engine/text/TextLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Three header bytes are read below and the markup starts at data + 3, so anything shorter has
    // to leave here. A size of exactly 3 goes on with empty markup.
    if (size < 3) {
        return 0;
    }
    static const engine::FixedFont font;
    engine::TextLayoutSettings settings;
    settings.font = &font;
    settings.fontSize = 1.0f + static_cast<float>(data[0] % 40);
    settings.width = static_cast<float>(data[1]) * 2.0f;
    settings.height = 100.0f;
    settings.wordWrap = (data[2] & 1u) != 0;
    // The modulo keeps the cast within 0 to 8. The third byte serves three settings with
    // overlapping bits: 0x35 turns word wrap on, gives anchor 26 % 9 = 8 and line spacing 3 / 4 =
    // 0.75.
    settings.alignment = static_cast<engine::TextAnchor>((data[2] >> 1) % 9);
    settings.lineSpacing = static_cast<float>(data[2] >> 4) / 4.0f;
    const std::string_view markup(reinterpret_cast<const char*>(data + 3), size - 3);

    const engine::RichTextDocument document = engine::RichTextMarkup::Parse(markup, settings.fontSize);
    const engine::TextLayout layout = engine::TextLayout::Build(document, settings);
    // The cap at 2000 bounds the work however tall the layout gets; the width needs none, being
    // 510 at most.
    for (float y = -5.0f; y < layout.Height() + 5.0f && y < 2000.0f; y += 7.0f) {
        for (float x = -5.0f; x < settings.width + 5.0f; x += 11.0f) {
            if (auto glyph = layout.GlyphAt(x, y)) {
                const int link = layout.Glyphs()[*glyph].link;
                if (link >= static_cast<int>(document.links.size())) {
                    __builtin_trap();
                }
            }
        }
    }
    (void)engine::RichTextMarkup::StripMarkup(markup);
    return 0;
}

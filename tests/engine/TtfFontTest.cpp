/*
 * Checks which font becomes the default, how a system font measures characters, and how text
 * layout uses those measures. The installed font can differ between machines, so expectations are
 * ranges, ratios or values computed from the font itself. The default font and its reader are
 * shared static state, which the first test clears before it begins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/sdl/font/TtfFont.h"
#include "engine/services/LogCapture.h"
#include "engine/text/FixedFont.h"
#include "engine/text/RichTextMarkup.h"
#include "engine/text/TextLayout.h"

using engine::TtfFont;

TEST(TtfFont, TheDefaultFontIsTheSystemFontOnceTheReaderIsInstalled)
{
    engine::Font::SetSystemFontReader(nullptr);
    engine::Font::SetDefault(nullptr);
    {
        // Without a reader the text layout measures with fixed metrics, and says so.
        engine::LogCapture log;
        // Asking for the default triggers the fallback and its single warning, so the log is read
        // after this call.
        EXPECT_NE(dynamic_cast<const engine::FixedFont*>(engine::Font::Default().get()), nullptr);
        EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
    }
    // No reset comes between the fallback and the next Default() call, so this also checks that
    // the fixed font does not stick once a reader exists.
    TtfFont::ReadSystemFonts();
    const auto* font = dynamic_cast<const TtfFont*>(engine::Font::Default().get());
    ASSERT_NE(font, nullptr) << "no CJK font (fonts-wqy-microhei) found";
    EXPECT_EQ(font->File(), TtfFont::FindSystemFontFile()->first);
    engine::Font::SetDefault(nullptr);
}

TEST(TtfFont, MeasuresChineseAndLatinWithTheSystemFont)
{
    std::shared_ptr<TtfFont> font = TtfFont::OpenSystemFont();
    ASSERT_NE(font, nullptr) << "no CJK font (fonts-wqy-microhei) found";
    const engine::FontMetrics metrics = font->Metrics(20.0f);
    EXPECT_GT(metrics.ascent, 10.0f);
    EXPECT_GT(metrics.descent, 0.0f);
    EXPECT_GE(metrics.lineHeight, metrics.ascent + metrics.descent - 1.0f);
    const float zhong = font->Advance(U'中', 20.0f, false);
    const float i = font->Advance(U'i', 20.0f, false);
    EXPECT_NEAR(zhong, 20.0f, 2.0f);  // an ideograph is about one em wide
    EXPECT_LT(i, zhong / 2);
    EXPECT_FLOAT_EQ(font->Advance(U'中', 40.0f, false), font->Advance(U'中', 40.0f, false));
    // Twice the size should give about twice the width; 1.8 leaves room for rounding.
    EXPECT_GT(font->Advance(U'中', 40.0f, false), zhong * 1.8f);
    EXPECT_GE(font->Advance(U'W', 20.0f, true), font->Advance(U'W', 20.0f, false));
}

TEST(TtfFont, LongChineseTextNeedsMoreHeightWhenNarrower)
{
    std::shared_ptr<TtfFont> font = TtfFont::OpenSystemFont();
    ASSERT_NE(font, nullptr);
    std::string text;
    for (int i = 0; i < 60; ++i) {
        text += "道";
    }
    engine::TextLayoutSettings settings;
    // The settings hold a plain pointer, so the shared pointer must stay alive until both layouts
    // are built.
    settings.font = font.get();
    settings.fontSize = 20.0f;
    const engine::RichTextDocument document = engine::RichTextMarkup::Parse(text, 20.0f);
    settings.width = 400.0f;
    const engine::TextLayout wide = engine::TextLayout::Build(document, settings);
    settings.width = 200.0f;
    const engine::TextLayout narrow = engine::TextLayout::Build(document, settings);
    const float lineHeight = font->Metrics(20.0f).lineHeight;
    const float perLine = font->Advance(U'道', 20.0f, false);
    // Whole characters per line, rounded down, then lines, rounded up. With an advance of 20, a
    // width of 400 takes 20 characters and needs 3 lines, while 200 takes 10 and needs 6.
    const auto lines = [&](float width) { return std::ceil(60.0f / std::floor(width / perLine)); };
    EXPECT_FLOAT_EQ(wide.Height(), lines(400.0f) * lineHeight);
    EXPECT_FLOAT_EQ(narrow.Height(), lines(200.0f) * lineHeight);
    EXPECT_GT(narrow.Height(), wide.Height());
}

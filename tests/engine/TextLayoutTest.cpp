#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/text/FixedFont.h"
#include "engine/text/RichTextMarkup.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

using engine::FixedFont;
using engine::RichTextMarkup;
using engine::TextAnchor;
using engine::TextLayout;
using engine::TextLayoutSettings;

namespace {

// Size 10 with the fixed font: Latin characters 5 wide, CJK characters 10 wide, lines 10 high.
class TextLayoutFixture : public ::testing::Test {
protected:
    TextLayout Layout(const std::string& markup, float width, bool wrap = true,
                      TextAnchor alignment = TextAnchor::UpperLeft, float height = 0.0f,
                      float lineSpacing = 1.0f)
    {
        TextLayoutSettings settings;
        settings.font = &font;
        settings.fontSize = 10.0f;
        settings.width = width;
        settings.height = height;
        settings.wordWrap = wrap;
        settings.alignment = alignment;
        settings.lineSpacing = lineSpacing;
        document = RichTextMarkup::Parse(markup, 10.0f);
        return TextLayout::Build(document, settings);
    }

    // The text of every line, without its line break.
    static std::vector<std::string> LineTexts(const TextLayout& layout)
    {
        std::vector<std::string> lines;
        for (const engine::TextLine& line : layout.Lines()) {
            std::string text;
            for (std::size_t k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) {
                const char32_t c = layout.Glyphs()[k].codePoint;
                if (c != U'\n') {
                    text += layout.Glyphs()[k].IsSprite() ? std::string("#") : engine::Utf8::Encode(c);
                }
            }
            lines.push_back(text);
        }
        return lines;
    }

    // The link ID under a box point, or absent.
    std::optional<std::string> LinkAt(const TextLayout& layout, float x, float y) const
    {
        std::optional<std::size_t> glyph = layout.GlyphAt(x, y);
        if (!glyph || layout.Glyphs()[*glyph].link < 0) {
            return std::nullopt;
        }
        return document.links[static_cast<std::size_t>(layout.Glyphs()[*glyph].link)];
    }

    FixedFont font;
    engine::RichTextDocument document;
};

}  // namespace

TEST_F(TextLayoutFixture, BreaksLinesTable)
{
    struct Case {
        const char* markup;
        float width;
        bool wrap;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {"hello world", 100, true, {"hello world"}},
        {"hello world", 30, true, {"hello ", "world"}},
        {"hello   world", 30, true, {"hello   ", "world"}},  // spaces hang past the width
        {"hello world", 30, false, {"hello world"}},
        {"中文字符", 25, true, {"中文", "字符"}},
        {"ab中cd", 15, true, {"ab", "中", "cd"}},
        {"ab中cd", 1000, true, {"ab中cd"}},
        {"abcdefgh", 20, true, {"abcd", "efgh"}},   // a word wider than the line breaks inside
        {"a<b>b</b>c d", 15, true, {"abc ", "d"}},  // tags inside a word are no break
        {"a\nb", 1000, true, {"a", "b"}},
        {"a\n", 1000, false, {"a", ""}},
        {"\n\n", 1000, true, {"", "", ""}},
        {"", 1000, true, {}},
        {"xy", 0, true, {"x", "y"}},  // at least one unit per line
        {"a<sprite=0/>b", 12, true, {"a", "#", "b"}},
        // Punctuation that may not start a line takes the character before it along; an
        // opening bracket goes with the character after it.
        {"一二三。四", 35, true, {"一二", "三。四"}},
        {"一二三，四五", 35, true, {"一二", "三，四", "五"}},
        {"一二三！”四", 35, true, {"一二", "三！”四"}},  // ” is narrow in this font
        {"一二（三）", 35, true, {"一二", "（三）"}},
        {"一“二”", 25, true, {"一", "“二”"}},
        {"。。。。", 25, true, {"。。", "。。"}},  // nowhere to break: the line is cut where it is full
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineTexts(Layout(c.markup, c.width, c.wrap)), c.lines) << c.markup << " @" << c.width;
    }
}

TEST_F(TextLayoutFixture, PreferredHeightOfLongChineseTextAtTwoWidths)
{
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += "修";
    }
    EXPECT_FLOAT_EQ(Layout(text, 200).Height(), 50.0f);  // 20 per line, 5 lines
    EXPECT_FLOAT_EQ(Layout(text, 95).Height(), 120.0f);  // 9 per line, 12 lines
    EXPECT_FLOAT_EQ(Layout(text, 95).Width(), 90.0f);
}

TEST_F(TextLayoutFixture, WidthWithoutWrapFitsExactlyWhenUsedAsTheWidth)
{
    TextLayout unwrapped = Layout("one two three\nfour", 0, false);
    EXPECT_FLOAT_EQ(unwrapped.Width(), 65.0f);
    EXPECT_EQ(LineTexts(Layout("one two three\nfour", unwrapped.Width())).size(), 2u);
}

TEST_F(TextLayoutFixture, LinkHitTestOnWrappedLines)
{
    // Line 1 "go north " (y 0..10), line 2 "or south" (y 10..20); 5 units per character.
    TextLayout layout = Layout("go <link=L1>north</link> or <link=L2>south</link>", 50);
    ASSERT_EQ(LineTexts(layout), (std::vector<std::string>{"go north ", "or south"}));
    struct Case {
        float x, y;
        std::optional<std::string> link;
    };
    const std::vector<Case> cases{
        {17, 5, "L1"},           // inside "north"
        {39.9f, 9.9f, "L1"},     // its last character's corner
        {2, 5, std::nullopt},    // before it
        {42, 5, std::nullopt},   // the space after it
        {47, 5, std::nullopt},   // past the end of the line
        {15, 15, "L2"},          // "south" on the wrapped line
        {12, 15, std::nullopt},  // the space between "or" and "south"
        {60, 15, std::nullopt},  // right of the text
        {5, 25, std::nullopt},   // below the text
        {-1, 5, std::nullopt},   // left of the box
        {17, -1, std::nullopt},  // above the box
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinkAt(layout, c.x, c.y), c.link) << c.x << "," << c.y;
    }
}

TEST_F(TextLayoutFixture, AlignmentPlacesLinesInTheBox)
{
    struct Case {
        TextAnchor alignment;
        float x, top;
    };
    const std::vector<Case> cases{
        {TextAnchor::UpperLeft, 0, 0},   {TextAnchor::UpperCenter, 45, 0},   {TextAnchor::UpperRight, 90, 0},
        {TextAnchor::MiddleLeft, 0, 20}, {TextAnchor::MiddleCenter, 45, 20}, {TextAnchor::LowerRight, 90, 40},
    };
    for (const Case& c : cases) {
        TextLayout layout = Layout("ab", 100, true, c.alignment, 50);
        ASSERT_EQ(layout.Lines().size(), 1u);
        EXPECT_FLOAT_EQ(layout.Lines()[0].x, c.x);
        EXPECT_FLOAT_EQ(layout.Lines()[0].top, c.top);
        EXPECT_FLOAT_EQ(layout.Glyphs()[1].x, c.x + 5);
    }
}

TEST_F(TextLayoutFixture, LineHeightFollowsSizesSpacingAndSprites)
{
    EXPECT_FLOAT_EQ(Layout("a\nb", 100, true, TextAnchor::UpperLeft, 0, 1.5f).Height(), 30.0f);
    TextLayout sized = Layout("a<size=20>B</size>\nc", 100);
    EXPECT_FLOAT_EQ(sized.Lines()[0].height, 20.0f);
    EXPECT_FLOAT_EQ(sized.Lines()[0].baseline, 16.0f);
    EXPECT_FLOAT_EQ(sized.Height(), 30.0f);
    TextLayout sprite = Layout("a<sprite=2/>", 100);
    ASSERT_EQ(sprite.Glyphs().size(), 2u);
    EXPECT_EQ(sprite.Glyphs()[1].spriteIndex, 2);
    EXPECT_FLOAT_EQ(sprite.Glyphs()[1].advance, 10.0f);
    EXPECT_FLOAT_EQ(sprite.Width(), 15.0f);
}

TEST_F(TextLayoutFixture, RunsGroupOneStylePerLine)
{
    TextLayout layout = Layout("ab<color=red>cd ef</color><sprite=1/>g\nh", 30);
    struct Expected {
        std::string text;
        float x, baseline;
    };
    const std::vector<Expected> expected{
        {"ab", 0, 8}, {"cd ", 10, 8}, {"ef", 0, 18}, {"g", 20, 18}, {"h", 0, 28}};
    ASSERT_EQ(layout.Runs().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(layout.Runs()[i].text, expected[i].text);
        EXPECT_FLOAT_EQ(layout.Runs()[i].x, expected[i].x) << expected[i].text;
        EXPECT_FLOAT_EQ(layout.Runs()[i].baseline, expected[i].baseline) << expected[i].text;
    }
    EXPECT_EQ(layout.Runs()[1].color, (engine::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(layout.Runs()[1].width, 15.0f);
}

TEST_F(TextLayoutFixture, GlyphsCarryResolvedStyle)
{
    TextLayoutSettings settings;
    settings.font = &font;
    settings.color = engine::Color{0, 0, 1, 1};
    settings.width = 100;
    TextLayout layout =
        TextLayout::Build(RichTextMarkup::Parse("a<color=red><i>b</i></color>", 10.0f), settings);
    EXPECT_EQ(layout.Glyphs()[0].color, (engine::Color{0, 0, 1, 1}));
    EXPECT_EQ(layout.Glyphs()[1].color, (engine::Color{1, 0, 0, 1}));
    EXPECT_TRUE(layout.Glyphs()[1].italic);
}

TEST_F(TextLayoutFixture, ALinkThatFitsOnALineNeverBreaksInsideItself)
{
    // CJK characters 10 wide: eight to a line of 80.
    const struct {
        const char* markup;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        // The link would start at the line's seventh character: it moves down whole.
        {"外门倒缺个杂<link=evt:1>当杂役也要去</link>", 80, {"外门倒缺个杂", "当杂役也要去"}},
        // Two links: the second moves, the first stays.
        {"缺<link=a>去</link>，<link=b>不去受气</link>", 50, {"缺去，", "不去受气"}},
        // Wider than a line: it breaks inside, as any text would.
        {"好<link=long>一二三四五六七八九十</link>", 80, {"好一二三四五六七", "八九十"}},
        // Outside links nothing changes.
        {"一二三四五六七八九十", 80, {"一二三四五六七八", "九十"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LineTexts(Layout(c.markup, c.width)), c.lines) << c.markup;
    }
}

/*
 * Exercises the Text widget on labels placed by a widget fixture: finding links under a point,
 * preferred sizes, relayout after a setting changes, the data used for drawing, and copying. Tests
 * usually keep changing one label, so an expectation depends on the calls made before it. Except
 * where the system font is opened, the numbers rest on simple metrics: a Latin character is half
 * the font size wide, a Chinese one the full font size, and a line is as high as the font size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/sdl/font/TtfFont.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

using engine::GameObject;
using engine::Text;
using engine::Vector2;

namespace {

class TextTest : public engine_test::WidgetFixture {
protected:
    // A label of size 10 at screen (100, 200) sized (w, h): its box's top edge is y = 200 + h.
    Text& Label(const std::string& markup, float w, float h)
    {
        Text* text = Box("Label", 100, 200, w, h)->AddComponent<Text>();
        text->SetFontSize(10);
        text->SetText(markup);
        return *text;
    }
};

std::string Repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

}  // namespace

TEST_F(TextTest, FindsLinksAtScreenPointsOnWrappedLines)
{
    // Lines "go north " (screen y 230..240) and "or south" (y 220..230), 5 units a character.
    Text& text = Label("go <link=evt:1>north</link> or <link=evt:2>south</link>", 50, 40);
    struct Case {
        Vector2 point;
        std::optional<std::string> link;
    };
    // At 5 units a character, "go north or" would need 55 units, so a width of 50 breaks the line
    // before "or". The point (117, 235) lies 17 units into the first line, which is character
    // index 3, the "n" of "north"; (142, 235) falls on index 8, the space left at the break.
    const std::vector<Case> cases{
        {{117, 235}, "evt:1"},       // inside the first link
        {{139, 231}, "evt:1"},       // its last character
        {{142, 235}, std::nullopt},  // between the links, on the first line's trailing space
        {{102, 235}, std::nullopt},  // plain text before the first link
        {{112, 225}, std::nullopt},  // the space before "south" on the second line
        {{116, 225}, "evt:2"},       // inside the second link
        {{145, 225}, std::nullopt},  // right of the second line
        {{110, 215}, std::nullopt},  // below the text, inside the rectangle
        {{90, 235}, std::nullopt},   // left of the label
        {{117, 250}, std::nullopt},  // above the label
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text.FindLink(c.point), c.link) << c.point.x << "," << c.point.y;
    }
}

TEST_F(TextTest, PreferredSizeFollowsTheRectangleWidth)
{
    // One hundred characters of 10 units give an unwrapped width of 1000. The 200-unit rectangle
    // takes 20 to a line, so five lines of 10 make the height 50.
    Text& text = Label(Repeat("修", 100), 200, 10);
    EXPECT_FLOAT_EQ(text.PreferredWidth(), 1000.0f);
    EXPECT_FLOAT_EQ(text.PreferredHeight(), 50.0f);
    // Only nine whole characters fit into 95 units, so 100 characters need twelve lines.
    text.GetRectTransform().SetSizeDelta({95, 10});
    EXPECT_FLOAT_EQ(text.PreferredHeight(), 120.0f);
    // Empty text takes no space at all, not the height of one blank line.
    text.SetText("");
    EXPECT_FLOAT_EQ(text.PreferredWidth(), 0.0f);
    EXPECT_FLOAT_EQ(text.PreferredHeight(), 0.0f);
}

TEST_F(TextTest, PreferredHeightWithTheSystemFont)
{
    Text& text = Label(Repeat("修炼", 30), 300, 10);
    text.SetFont(engine::TtfFont::OpenSystemFont());
    // Opening the system font can yield null, and GetFont() is dereferenced below, so the test has
    // to stop here in that case.
    ASSERT_NE(text.GetFont(), nullptr);
    text.SetFontSize(20);
    const float wide = text.PreferredHeight();
    text.GetRectTransform().SetSizeDelta({150, 10});
    const float narrow = text.PreferredHeight();
    const float lineHeight = text.GetFont()->Metrics(20).lineHeight;
    // Real glyph widths depend on the installed font, so the bounds are loose: 60 characters of
    // roughly 20 units come to about 1200, well over two lines of 300.
    EXPECT_GE(wide, 2 * lineHeight);
    EXPECT_GT(narrow, wide);
    // The height has to be a whole number of lines, which leaves no remainder.
    EXPECT_FLOAT_EQ(std::fmod(narrow, lineHeight), 0.0f);
    EXPECT_GT(text.PreferredWidth(), 1000.0f);
}

TEST_F(TextTest, SettingsChangeTheLayout)
{
    Text& text = Label("ab\ncd", 100, 50);
    EXPECT_FLOAT_EQ(text.PreferredHeight(), 20.0f);
    // Line spacing multiplies the line height: two lines of 10 at spacing 2 give 40.
    text.SetLineSpacing(2);
    EXPECT_FLOAT_EQ(text.PreferredHeight(), 40.0f);
    text.SetFontSize(20);
    EXPECT_FLOAT_EQ(text.PreferredWidth(), 20.0f);
    // The first line, "ab", is 20 wide at size 20, so centring it in 100 units starts it at (100 -
    // 20) / 2 = 40.
    text.SetAlignment(engine::TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(text.GetLayout().Lines()[0].x, 40.0f);
    // With rich text off, tags count as ordinary characters, so "<b>x</b>" yields all eight.
    text.SetRichText(false);
    text.SetText("<b>x</b>");
    EXPECT_EQ(text.GetDocument().chars.size(), 8u);
    // A negative size is stored as 0.
    text.SetFontSize(-4);
    EXPECT_EQ(text.GetFontSize(), 0.0f);
}

TEST_F(TextTest, DrawingDataCarriesColourOpacityClipAndPlacement)
{
    GameObject* panel = Box("Panel", 0, 0, 500, 500);
    panel->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
    panel->AddComponent<engine::Mask>();
    GameObject* inner = Box("Inner", 10, 10, 300, 300, panel);
    inner->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
    // Offsets add up through the parents: 10 + 20 puts the label's corner at (30, 30), and its
    // height of 30 puts its top edge at y 60.
    Text* text = Box("Label", 20, 20, 100, 30, inner)->AddComponent<Text>();
    text->SetFontSize(10);
    text->SetText("a<color=#00ff00>b</color>");
    text->SetColor({1, 0, 0, 1});
    // The two group alphas multiply, 0.5 * 0.5 = 0.25, and affect the draw colour only; the glyph
    // colours below keep alpha 1.
    EXPECT_EQ(text->GetDrawColor(), (engine::Color{1, 0, 0, 0.25f}));
    EXPECT_EQ(text->GetLayout().Glyphs()[0].color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(text->GetLayout().Glyphs()[1].color, (engine::Color{0, 1, 0, 1}));
    ASSERT_TRUE(text->GetClipRect().has_value());
    EXPECT_EQ(*text->GetClipRect(), engine::Rect(0, 0, 500, 500));
    // The second glyph's top-left corner: x 5 in the box at screen (30, 60).
    const engine::Vector3 corner = text->BoxToWorld(text->GetLayout().Glyphs()[1].x, 0);
    EXPECT_FLOAT_EQ(corner.x, 35.0f);
    EXPECT_FLOAT_EQ(corner.y, 60.0f);
    // The layout has already been read, so this checks that a later colour change still reaches
    // glyphs without a colour tag.
    text->SetColor({0, 0, 1, 1});
    EXPECT_EQ(text->GetLayout().Glyphs()[0].color, (engine::Color{0, 0, 1, 1}));
}

TEST_F(TextTest, CopiesKeepTheSettings)
{
    Text& text = Label("<sprite=0/>copy", 80, 20);
    text.SetSprites({"pictures/none"});
    text.SetWordWrap(false);
    GameObject* copy = GameObject::Instantiate(text.GetGameObject(), nullptr);
    Text* copied = copy->GetComponent<Text>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetText(), "<sprite=0/>copy");
    EXPECT_FALSE(copied->GetWordWrap());
    EXPECT_EQ(copied->GetSprites(), text.GetSprites());
    // Index 0 names a sprite with no picture behind it, and index 1 lies past the end of the
    // one-entry list; both give an empty result.
    EXPECT_FALSE(copied->FindSpritePicture(0).has_value());
    EXPECT_FALSE(copied->FindSpritePicture(1).has_value());
    EXPECT_FLOAT_EQ(copied->PreferredWidth(), text.PreferredWidth());
}

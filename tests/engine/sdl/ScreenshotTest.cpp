#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PictureCompare.h"
#include "engine/driver/SceneDriver.h"
#include "engine/input/EventSystem.h"
#include "engine/input/IFocusLinks.h"
#include "engine/scene/Screen.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/sdl/SceneRenderer.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/font/TtfFont.h"
#include "engine/services/Resources.h"
#include "engine/text/Font.h"
#include "engine/ui/Text.h"

namespace {

const std::string kFixtures = std::string(LOTUS_SOURCE_DIR) + "/tests/engine/sdl/fixtures";
const std::string kExpected = std::string(LOTUS_SOURCE_DIR) + "/tests/engine/sdl/expected";
const std::string kFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The fixture layouts on a 360 x 640 screen, with the pictures of tests/engine/sdl/fixtures
// packaged and the WenQuanYi font (which the setup script installs) as the default font, so
// that the pictures come out the same on every machine set up by it.
class ScreenshotTest : public ::testing::Test {
protected:
    ScreenshotTest()
    {
        engine::Screen::SetSize(360.0f, 640.0f);
        engine::Resources::SetRoot(kFixtures);
        engine::Font::SetDefault(engine::TtfFont::Open(kFontFile));
    }
    ~ScreenshotTest() override
    {
        engine::Font::SetDefault(nullptr);
        engine::Resources::SetRoot("");
        engine::Screen::SetSize(1080.0f, 1920.0f);
    }

    // The screen point of the middle of the first glyph of link `link` in the label at `path`.
    engine::Vector2 LinkPoint(const std::string& path, int link) const
    {
        const engine::Text& label = driver.Get<engine::Text>(path);
        for (const engine::TextGlyph& glyph : label.GetLayout().Glyphs()) {
            if (glyph.link == link) {
                const engine::Vector3 at =
                    label.BoxToWorld(glyph.x + glyph.advance / 2, glyph.baseline - glyph.ascent / 2);
                return {at.x, at.y};
            }
        }
        ADD_FAILURE() << "no link " << link << " in " << path;
        return {};
    }

    engine::SceneDriver driver;
};

// Names every link of its label a focus stop, as the log's message text names its open options.
class AllLinksOpen : public engine::Component, public engine::IFocusLinks {
public:
    std::unique_ptr<engine::Component> Clone() const override
    {
        return std::make_unique<AllLinksOpen>(*this);
    }
    std::vector<std::string> FocusLinks() const override
    {
        return GetComponent<engine::Text>()->GetDocument().links;
    }
};

struct Case {
    std::string name;
    std::string layout;
    int width;
    int height;
    // Input played before drawing; returns where the pointer hovers (or absent).
    std::function<std::optional<engine::Vector2>(ScreenshotTest&, engine::SceneDriver&)> play;
};

class ScreenshotCases : public ScreenshotTest {
public:
    void Check(const Case& c)
    {
        ASSERT_TRUE(engine::Font::Default() != nullptr);
        driver.LoadFile(kFixtures + "/" + c.layout + ".json");
        driver.Step();
        std::optional<engine::Vector2> pointer = c.play ? c.play(*this, driver) : std::nullopt;
        driver.Step();
        engine::OffscreenRenderer picture(c.width, c.height, {360.0f, 640.0f});
        picture.Draw(pointer);
        EXPECT_TRUE(engine_test::MatchesStoredPicture(picture.Surface(), kExpected + "/" + c.name + ".png",
                                                      LOTUS_TEST_OUTPUT_DIR, c.name));
    }
    using ScreenshotTest::LinkPoint;
};

}  // namespace

TEST_F(ScreenshotCases, FixtureLayoutsLookAsStored)
{
    const Case cases[] = {
        // Every markup, inline sprites, a link lit under the pointer, sliced and tinted pictures.
        {"markup", "markup", 360, 640,
         [](ScreenshotTest& test, engine::SceneDriver&) -> std::optional<engine::Vector2> {
             return static_cast<ScreenshotCases&>(test).LinkPoint("Canvas/Links", 0);
         }},
        // The same drawn at twice the pixel density: sharp glyphs, not a stretched picture.
        {"markup-2x", "markup", 720, 1280, nullptr},
        // Nested masks clip pictures and labels; what lies outside every mask is not clipped.
        {"masks", "masks", 360, 640, nullptr},
        // Half-transparent groups, nested groups multiplying, a group at zero hiding its subtree.
        {"groups", "groups", 360, 640, nullptr},
        // A scroll view turned by the wheel: rows clipped by the viewport's mask.
        {"list", "list", 360, 640,
         [](ScreenshotTest&, engine::SceneDriver& driver) -> std::optional<engine::Vector2> {
             const engine::Vector2 over = driver.PointOf("Canvas/Log");
             driver.Scroll(over, {0.0f, -5.0f});
             return over;
         }},
        // The focus ring Tab puts on a link of a label (the second, in a colour of its own).
        {"link-focus", "markup", 360, 640,
         [](ScreenshotTest&, engine::SceneDriver& driver) -> std::optional<engine::Vector2> {
             driver.Get("Canvas/Links").AddComponent<AllLinksOpen>();
             engine::SdlInput::MoveFocus(false);
             engine::SdlInput::MoveFocus(false);
             return std::nullopt;
         }},
        // A focused field with committed text and a composition, a button lit under the pointer;
        // in a wider output than the screen's shape (centred, the sides left dark).
        {"typing", "widgets", 480, 640,
         [](ScreenshotTest&, engine::SceneDriver& driver) -> std::optional<engine::Vector2> {
             driver.Click("Canvas/Name");
             driver.TypeText("莲");
             driver.Click("Canvas/Surname");
             driver.TypeText("林");
             engine::EventSystem::Instance().Composition("xiao");
             return driver.PointOf("Canvas/Hovered");
         }},
        // A button held down, and the focus ring Tab puts on a button.
        {"pressed", "widgets", 360, 640,
         [](ScreenshotTest&, engine::SceneDriver& driver) -> std::optional<engine::Vector2> {
             driver.Press("Canvas/Pressed");
             for (int i = 0; i < 5; ++i) {
                 engine::SdlInput::MoveFocus(false);  // Surname, Name, Hovered, Pressed, Focused
             }
             return driver.PointOf("Canvas/Pressed");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::EventSystem::Instance().Reset();
        Check(c);
    }
}

TEST_F(ScreenshotTest, GlyphsAreRenderedOnceAndTheAtlasStartsAgainWhenFull)
{
    engine::OffscreenRenderer picture(64, 64, {64, 64});
    engine::GlyphAtlas& atlas = picture.Renderer().Atlas();
    const engine::GlyphAtlas::FontFile font{kFontFile, 0};
    const engine::GlyphAtlas::Glyph* first = atlas.Find(font, U'莲', 24, false, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(atlas.Find(font, U'莲', 24, false, false), first);   // kept, not rendered again
    EXPECT_NE(atlas.Find(font, U'莲', 24, true, false), first);    // bold is a glyph of its own
    EXPECT_EQ(atlas.Find(font, U' ', 24, false, false), nullptr);  // nothing to draw
    EXPECT_EQ(atlas.PageCount(), 1);
    // Large glyphs of many characters fill every page; the next one starts on fresh pages.
    char32_t codePoint = 0x4E00;
    while (atlas.PageCount() < engine::GlyphAtlas::kMaxPages) {
        ASSERT_NE(atlas.Find(font, codePoint++, 120, false, false), nullptr);
    }
    for (int i = 0; i < 40 && atlas.PageCount() > 1; ++i) {
        ASSERT_NE(atlas.Find(font, codePoint++, 120, false, false), nullptr);
    }
    EXPECT_EQ(atlas.PageCount(), 1);
    // The largest size still fits a page.
    EXPECT_NE(atlas.Find(font, U'大', 100000, false, false), nullptr);
}

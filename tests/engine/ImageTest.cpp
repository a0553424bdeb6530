/*
 * Checks how images and texts turn sprite names into picture files under the resource root, and
 * how an image's tint combines with the opacity of a canvas group above it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "WidgetFixture.h"
#include "engine/services/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using engine::GameObject;

namespace {

// Packaged pictures in a temporary resource folder: "pictures/head.png".
class ImageTest : public engine_test::WidgetFixture {
protected:
    ImageTest()
    {
        std::filesystem::create_directories(folder.File("pictures"));
        // The content is no real picture, which is enough here because only paths are compared.
        // The temporary stream closes the file at the end of the statement.
        std::ofstream(folder.File("pictures/head.png")) << "png";
        engine::Resources::SetRoot(folder.Path());
    }
    // The root is static state that outlives the fixture. This body runs before the folder member
    // is destroyed, so the root stops pointing there first.
    ~ImageTest() override { engine::Resources::SetRoot(""); }

    engine_test::TempFolder folder;
};

}  // namespace

TEST_F(ImageTest, SpritesComeFromThePackagedPictures)
{
    engine::Image* image = Box("Head", 0, 0, 64, 64)->AddComponent<engine::Image>();
    EXPECT_FALSE(image->FindPicture().has_value());
    image->SetSprite("pictures/head");
    EXPECT_EQ(image->FindPicture(), folder.File("pictures/head.png"));
    image->SetSprite("pictures/missing");
    EXPECT_FALSE(image->FindPicture().has_value());

    engine::Text* label = Box("Label", 0, 0, 64, 64)->AddComponent<engine::Text>();
    label->SetSprites({"pictures/missing", "pictures/head"});
    // A missing picture keeps its place in the list, so "pictures/head" stays at index 1.
    EXPECT_FALSE(label->FindSpritePicture(0).has_value());
    EXPECT_EQ(label->FindSpritePicture(1), folder.File("pictures/head.png"));
    EXPECT_FALSE(label->FindSpritePicture(-1).has_value());
}

TEST_F(ImageTest, TintAndCanvasGroupOpacityMakeTheDrawColour)
{
    GameObject* panel = Box("Panel", 0, 0, 100, 100);
    engine::CanvasGroup* group = panel->AddComponent<engine::CanvasGroup>();
    engine::Image* image = Box("Picture", 0, 0, 50, 50, panel)->AddComponent<engine::Image>();
    image->SetColor({1, 0.5f, 0, 0.8f});
    struct Case {
        float alpha;
        float drawn;
    };
    // The drawn alpha is the tint's 0.8 times the group's alpha, with the latter limited to 0 to
    // 1: 0.5 gives 0.4, 3 counts as 1 and gives 0.8, and -1 counts as 0.
    for (const Case c : {Case{1, 0.8f}, Case{0.5f, 0.4f}, Case{0, 0}, Case{3, 0.8f}, Case{-1, 0}}) {
        group->SetAlpha(c.alpha);
        EXPECT_FLOAT_EQ(image->GetDrawColor().a, c.drawn) << c.alpha;
        EXPECT_FLOAT_EQ(image->GetDrawColor().g, 0.5f);
    }
    EXPECT_EQ(image->GetScreenRect(), engine::Rect(0, 0, 50, 50));
    EXPECT_FALSE(image->GetClipRect().has_value());
}

/*
 * Checks that GameHeadIcon turns the role's avatar parts into sprites on a list of images. The
 * fixture registers the component types, loads the avatar rows and creates the role; one test then
 * goes through a scene and activation, the other calls Refresh on an icon built by hand. In both,
 * the position in headParts is the part number.
 */
#include <gtest/gtest.h>

#include "engine/driver/SceneDriver.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetComponents.h"
#include "role/GameHeadIcon.h"
#include "tests/role/RoleTestFixture.h"

class GameHeadIconTest : public RoleTest {
protected:
    // The rows must be loaded before CreateRole, which picks the avatar from them. With a single
    // row for each part the pick is certain: 5 for part 0, 6 for part 2.
    void SetUp() override
    {
        RoleTest::SetUp();
        engine::WidgetComponents::Register(engine::ComponentRegistry::Instance());
        GameHeadIcon::Register(engine::ComponentRegistry::Instance());
        LoadRoleTables({{"HeaderImage", R"({"id":5,"partId":0,"maxFaceScore":9,"weight":1,"resId":31},
                                           {"id":6,"partId":2,"maxFaceScore":9,"weight":1,"resId":47})"}});
        CreateRole();
    }

    static engine::Image* Picture(const std::string& path)
    {
        return engine::Scene::Instance().Find(path)->GetComponent<engine::Image>();
    }

    engine::SceneDriver driver;
};

TEST_F(GameHeadIconTest, ShowsTheRolesPartsWhenItBecomesVisible)
{
    ASSERT_EQ(Data().roleAvatar.data[0], 5);
    ASSERT_EQ(Data().roleAvatar.data[2], 6);
    // The null keeps slot 2 in place, so P3 stays part 3 and the role's part 2 is simply not
    // drawn. P3 starts with a sprite to show that a slot without a part is overwritten.
    driver.LoadText(R"({"objects": [{"name": "Head", "active": false,
        "components": [{"type": "GameHeadIcon", "settings": {
            "headParts": ["Head/P0", "Head/P1", null, "Head/P3"], "emptySprite": "head/empty"}}],
        "children": [{"name": "P0", "components": [{"type": "Image"}]},
                     {"name": "P1", "components": [{"type": "Image"}]},
                     {"name": "P3", "components": [{"type": "Image", "settings": {"sprite": "x"}}]}]}]})");
    // Still blank, since an inactive object has not refreshed its pictures.
    EXPECT_EQ(Picture("Head/P0")->GetSprite(), "");
    engine::Scene::Instance().Find("Head")->SetActive(true);
    EXPECT_EQ(Picture("Head/P0")->GetSprite(), "head/31");
    EXPECT_EQ(Picture("Head/P1")->GetSprite(), "head/empty");
    EXPECT_EQ(Picture("Head/P3")->GetSprite(), "head/empty");
}

TEST_F(GameHeadIconTest, SlotsBeyondTheSeventhAreIgnored)
{
    GameHeadIcon icon;
    // Sized up front, so the pointers stored in headParts stay valid.
    std::vector<engine::Image> pictures(9);
    for (engine::Image& picture : pictures) {
        icon.headParts.push_back(&picture);
    }
    icon.emptySprite = "e";
    icon.Refresh();
    EXPECT_EQ(pictures[0].GetSprite(), "head/31");
    EXPECT_EQ(pictures[2].GetSprite(), "head/47");
    EXPECT_EQ(pictures[6].GetSprite(), "e");
    // Index 6 is the last slot written; index 7 does not even get the empty sprite.
    EXPECT_EQ(pictures[7].GetSprite(), "");
}

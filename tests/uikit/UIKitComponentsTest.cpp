/*
 * Loads small JSON layouts through a SceneDriver and checks that the settings written for the list
 * and grid components arrive in their fields, and that malformed settings make the load throw. The
 * tests build their scene text with one helper, so they differ only in component type and
 * settings, and read the component back by its path. The layouts name component types as strings,
 * which is why the fixture registers them before a test body runs.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/driver/SceneDriver.h"
#include "engine/scene/ComponentRegistry.h"
#include "uikit/CustomGridView.h"
#include "uikit/CustomListView.h"
#include "uikit/UIKitComponents.h"

namespace {

// A scroll view whose content carries the component `type` with `settings`, and an object
// "Canvas/Elsewhere" to point the template at.
std::string Layout(const std::string& type, const std::string& settings)
{
    // `settings` is pasted in verbatim, so it has to be a complete JSON object. The names nested
    // here spell the path "Canvas/Scroll/Viewport/Content" that the tests look up; renaming one
    // breaks both.
    return R"({"objects": [{"name": "Canvas", "children": [
        {"name": "Elsewhere"},
        {"name": "Scroll", "components": [{"type": "ScrollRect", "settings": {"content": "Canvas/Scroll/Viewport/Content"}}],
         "children": [{"name": "Viewport", "components": [{"type": "Mask"}],
                       "children": [{"name": "Content", "components": [{"type": ")" +
           type + R"(", "settings": )" + settings + "}]}]}]}]}]}";
}

class UIKitComponentsTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so this registration is repeated within one
    // process.
    UIKitComponentsTest() { UIKit::UIKitComponents::Register(engine::ComponentRegistry::Instance()); }

    engine::SceneDriver driver;
};

}  // namespace

TEST_F(UIKitComponentsTest, ListSettingsComeFromTheLayout)
{
    driver.LoadText(Layout("CustomListView", R"({"direction": "RightToLeft", "spacing": 3.5,
        "padding": {"left": 1, "right": 2, "top": 3, "bottom": 4}, "itemTemplate": "Canvas/Elsewhere",
        "autoResetPivot": false, "keepReadingPosition": true})"));
    const auto& list = driver.Get<UIKit::CustomListView>("Canvas/Scroll/Viewport/Content");
    EXPECT_EQ(list.direction, UIKit::ScrollItemsView::Direction::RightToLeft);
    EXPECT_FLOAT_EQ(list.spacing, 3.5f);
    EXPECT_EQ(list.padding.left, 1);
    EXPECT_EQ(list.padding.right, 2);
    EXPECT_EQ(list.padding.top, 3);
    EXPECT_EQ(list.padding.bottom, 4);
    // Compares addresses: the path must resolve to the transform of that very object.
    EXPECT_EQ(list.GetItemTemplate(), &driver.Get("Canvas/Elsewhere").GetRectTransform());
    EXPECT_FALSE(list.autoResetPivot);
    EXPECT_TRUE(list.keepReadingPosition);
}

TEST_F(UIKitComponentsTest, GridSettingsComeFromTheLayout)
{
    driver.LoadText(
        Layout("CustomGridView", R"({"direction": 2, "spacing": [4, 6], "groupNum": 3, "groupSize": 70})"));
    const auto& grid = driver.Get<UIKit::CustomGridView>("Canvas/Scroll/Viewport/Content");
    // The list test gives the direction by name and this one by number, so both spellings are
    // covered.
    EXPECT_EQ(grid.direction, UIKit::ScrollItemsView::Direction::LeftToRight);
    EXPECT_EQ(grid.spacing, engine::Vector2(4, 6));
    EXPECT_EQ(grid.groupNum, 3);
    EXPECT_FLOAT_EQ(grid.groupSize, 70);
}

TEST_F(UIKitComponentsTest, BadSettingsFailTheLoad)
{
    // In order: an unknown direction name, a misspelt key inside padding, a misspelt setting, a
    // group count of zero, and a single number where a pair is expected.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"CustomListView", R"({"direction": "Upwards"})"},
        {"CustomListView", R"({"padding": {"lft": 3}})"},
        {"CustomListView", R"({"spacng": 3})"},
        {"CustomGridView", R"({"groupNum": 0})"},
        {"CustomGridView", R"({"spacing": 4})"},
    };
    for (const auto& [type, settings] : cases) {
        EXPECT_THROW(driver.LoadText(Layout(type, settings)), std::runtime_error) << type << " " << settings;
    }
}

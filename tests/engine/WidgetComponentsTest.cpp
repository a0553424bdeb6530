/*
 * Loads screens written as JSON through the fixture's driver and checks that widgets come out with
 * the right settings, links to other objects and response to clicks. One large screen serves both
 * the settings test and the click test; the others use small screens with a single object.
 * Accepted values are read back through getters, while unacceptable ones must make LoadText throw
 * std::runtime_error.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "WidgetFixture.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using engine::Color;

namespace {

// One screen set with every widget type: a canvas group, a button with a label, two grouped
// toggles, an input field and a scroll view over a masked viewport.
constexpr const char* kScreen = R"({ "objects": [ {
  "name": "Canvas",
  "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
  "components": [ { "type": "CanvasGroup", "settings": { "alpha": 0.5, "blocksRaycasts": true } } ],
  "children": [
    { "name": "Next", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                 "anchoredPosition": [10, 10], "sizeDelta": [100, 40] },
      "components": [ { "type": "Image", "settings": { "sprite": "pictures/button", "color": "#FF000080", "slice": [8, 6, 8, -2] } },
                      { "type": "Button", "settings": { "interactable": true } } ],
      "children": [ { "name": "Label", "components": [ { "type": "Text", "settings": {
          "text": "<color=red>下一年</color>", "fontSize": 24, "color": [0, 0, 1], "alignment": "MiddleCenter",
          "wordWrap": false, "lineSpacing": 1.5, "raycastTarget": false, "sprites": ["icons/a"] } } ] } ] },
    { "name": "Sex", "components": [ { "type": "ToggleGroup", "settings": { "allowSwitchOff": true } } ],
      "children": [
        { "name": "Male", "components": [
            { "type": "Image" },
            { "type": "Toggle", "settings": { "isOn": true, "group": "Canvas/Sex", "graphic": "Canvas/Sex/Male/Check" } } ],
          "children": [ { "name": "Check", "components": [ { "type": "Image" } ] } ] },
        { "name": "Female", "components": [
            { "type": "Image" }, { "type": "Toggle", "settings": { "group": "Canvas/Sex", "interactable": false } } ] } ] },
    { "name": "Name", "components": [ { "type": "Image" }, { "type": "InputField", "settings": {
        "characterLimit": 4, "text": "林", "textComponent": "Canvas/Name/Text", "placeholder": "Canvas/Name/Hint" } } ],
      "children": [ { "name": "Text", "components": [ { "type": "Text" } ] },
                    { "name": "Hint", "components": [ { "type": "Text", "settings": { "text": "名字" } } ] } ] },
    { "name": "Log", "components": [ { "type": "ScrollRect", "settings": {
        "content": "Canvas/Log/Viewport/Content", "viewport": "Canvas/Log/Viewport",
        "horizontal": false, "vertical": true, "scrollSensitivity": 35 } } ],
      "children": [ { "name": "Viewport", "components": [ { "type": "Image" }, { "type": "Mask" } ],
                      "children": [ { "name": "Content" } ] } ] }
  ] } ] })";

class WidgetComponentsTest : public engine_test::WidgetFixture {};

}  // namespace

TEST_F(WidgetComponentsTest, ScreenSetsBuildEveryWidgetWithItsSettings)
{
    // Links in the screen are full paths from the root and may point to an object written later:
    // Male names its own child Check as its graphic, and the scroll view names objects nested
    // below it. They can only be resolved once those objects exist.
    driver.LoadText(kScreen);
    EXPECT_FLOAT_EQ(driver.Get<engine::CanvasGroup>("Canvas").GetAlpha(), 0.5f);
    const engine::Image& image = driver.Get<engine::Image>("Canvas/Next");
    EXPECT_EQ(image.GetSprite(), "pictures/button");
    // The eight hex digits are red, green, blue and alpha in that order, so this is red at alpha
    // 0x80.
    EXPECT_EQ(image.GetColor(), Color::FromRgba(0xFF000080u));
    // Giving a slice border is what makes an image sliced; Male's image has no such setting and
    // stays plain.
    EXPECT_TRUE(image.IsSliced());
    EXPECT_EQ(image.GetSliceBorder(), (engine::Image::Border{8, 6, 8, 0}));  // negative sides count as 0
    EXPECT_FALSE(driver.Get<engine::Image>("Canvas/Sex/Male").IsSliced());

    const engine::Text& label = driver.Get<engine::Text>("Canvas/Next/Label");
    // The text is kept with its markup; the getter does not strip tags.
    EXPECT_EQ(label.GetText(), "<color=red>下一年</color>");
    EXPECT_FLOAT_EQ(label.GetFontSize(), 24.0f);
    // The screen gives three numbers for this colour, and the missing alpha counts as 1.
    EXPECT_EQ(label.GetColor(), (Color{0, 0, 1, 1}));
    EXPECT_EQ(label.GetAlignment(), engine::TextAnchor::MiddleCenter);
    EXPECT_FALSE(label.GetWordWrap());
    EXPECT_FLOAT_EQ(label.GetLineSpacing(), 1.5f);
    EXPECT_FALSE(label.IsRaycastTarget());
    EXPECT_EQ(label.GetSprites(), (std::vector<std::string>{"icons/a"}));

    engine::Toggle& male = driver.Get<engine::Toggle>("Canvas/Sex/Male");
    engine::Toggle& female = driver.Get<engine::Toggle>("Canvas/Sex/Female");
    engine::ToggleGroup& group = driver.Get<engine::ToggleGroup>("Canvas/Sex");
    EXPECT_TRUE(group.IsAllowSwitchOff());
    // Both toggles name the group by path, and the group lists them in the order they appear in
    // the screen.
    EXPECT_EQ(group.GetToggles(), (std::vector<engine::Toggle*>{&male, &female}));
    EXPECT_TRUE(male.IsOn());
    // Male is loaded with isOn true, so its check mark has to be active straight after loading,
    // without any click.
    EXPECT_TRUE(driver.Get("Canvas/Sex/Male/Check").ActiveSelf());
    EXPECT_FALSE(female.IsInteractable());

    engine::InputField& name = driver.Get<engine::InputField>("Canvas/Name");
    EXPECT_EQ(name.GetText(), "林");
    EXPECT_EQ(name.GetCharacterLimit(), 4);
    // The field passes its initial text on to the linked Text component. Because that text is not
    // empty, the placeholder's object is inactive.
    EXPECT_EQ(driver.Get<engine::Text>("Canvas/Name/Text").GetText(), "林");
    EXPECT_FALSE(driver.Get("Canvas/Name/Hint").ActiveSelf());

    const engine::ScrollRect& log = driver.Get<engine::ScrollRect>("Canvas/Log");
    // Addresses are compared, so the scroll view must point at the very transforms in the scene,
    // not at equal ones.
    EXPECT_EQ(log.GetContent(), &driver.Get("Canvas/Log/Viewport/Content").GetRectTransform());
    EXPECT_EQ(log.GetViewport(), &driver.Get("Canvas/Log/Viewport").GetRectTransform());
    EXPECT_FALSE(log.IsHorizontal());
    EXPECT_TRUE(log.IsVertical());
    EXPECT_FLOAT_EQ(log.GetScrollSensitivity(), 35.0f);
    EXPECT_NE(driver.Find("Canvas/Log/Viewport")->GetComponent<engine::Mask>(), nullptr);
}

TEST_F(WidgetComponentsTest, LoadedWidgetsTakeInputFromTheDriver)
{
    driver.LoadText(kScreen);
    int clicks = 0;
    // LoadText creates the button, so the listener can only be added afterwards. It refers to the
    // local counter, which outlives the click below.
    driver.Get<engine::Button>("Canvas/Next").onClick.AddListener([&clicks] { ++clicks; });
    driver.Click("Canvas/Next/Label");  // the label takes no hits: the button's picture does
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetComponentsTest, SpriteSetsMayNumberTheirPictures)
{
    driver.LoadText(R"({ "objects": [ { "name": "A", "components": [ { "type": "Text", "settings": {
        "sprites": { "3": "pictures/c", "1": "pictures/a" } } } ] } ] })");
    // Keys are list positions and may come in any order. The highest key, 3, makes a list of four,
    // and the positions nobody named, 0 and 2, hold empty strings.
    EXPECT_EQ(driver.Get<engine::Text>("A").GetSprites(),
              (std::vector<std::string>{"", "pictures/a", "", "pictures/c"}));
    // Rejected in turn: a key that is not a number, a negative key, a picture that is not a
    // string, and a key that is too large. Without an upper limit, that last key alone would call
    // for a list of 100,000 entries.
    for (const char* sprites :
         {R"({ "x": "p" })", R"({ "-1": "p" })", R"({ "1": 2 })", R"({ "99999": "p" })"}) {
        // Each candidate is spliced in as the value of "sprites", so the surrounding screen is the
        // same for all four and only that value can cause the error.
        const std::string screen =
            std::string(R"({ "objects": [ { "name": "A", "components": [ { "type": "Text",
            "settings": { "sprites": )") +
            sprites + " } } ] } ] }";
        EXPECT_THROW(driver.LoadText(screen), std::runtime_error) << sprites;
    }
}

TEST_F(WidgetComponentsTest, BadWidgetSettingsAreErrors)
{
    // Each screen is well-formed JSON with one unacceptable value: an unknown alignment, a colour
    // given as the word "rose", a colour of two numbers, a group path naming an object without a
    // ToggleGroup, and a slice of two sides instead of four. The error therefore has to come from
    // reading the setting, not from parsing the text.
    const char* bad[] = {
        R"({ "objects": [ { "name": "A", "components": [ { "type": "Text", "settings": { "alignment": "Up" } } ] } ] })",
        R"({ "objects": [ { "name": "A", "components": [ { "type": "Image", "settings": { "color": "rose" } } ] } ] })",
        R"({ "objects": [ { "name": "A", "components": [ { "type": "Image", "settings": { "color": [1, 2] } } ] } ] })",
        R"({ "objects": [ { "name": "A", "components": [ { "type": "Toggle", "settings": { "group": "A" } } ] } ] })",
        R"({ "objects": [ { "name": "A", "components": [ { "type": "Image", "settings": { "slice": [1, 2] } } ] } ] })",
    };
    for (const char* screen : bad) {
        // The screen's text is added to the failure message, since the loop would otherwise not
        // show which one was accepted.
        EXPECT_THROW(driver.LoadText(screen), std::runtime_error) << screen;
    }
}

/*
 * Feeds hand-made SDL events to the input translator and checks what reaches the scene: button
 * presses, field text, scrolling, selection and clicks on links. An event helper fills in an
 * SDL_Event, Send passes it to SdlInput::Handle with the view fit and the pixel scale, and the
 * outcome is read back from the widgets, from the shared EventSystem or from the names gathered in
 * `pressed`. The fixture loads one screen for each test, and a second fixture builds on it by
 * giving the log's label links and a component that records clicks on them.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/driver/SceneDriver.h"
#include "engine/input/EventSystem.h"
#include "engine/input/IFocusLinks.h"
#include "engine/input/IKeyHandler.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/scene/Screen.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/ViewFit.h"
#include "engine/text/FixedFont.h"
#include "engine/text/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using engine::Vector2;

namespace {

// Takes the digit keys it is given, as a screen choosing options by number does.
class DigitTaker : public engine::Component, public engine::IKeyHandler {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<DigitTaker>(*this); }
    bool TakesKey(engine::KeyCode key) const override
    {
        // The test for 0 is needed because 0 <= upTo would hold for a key that DigitOf turns into
        // 0. With upTo at 3, the digits 1 to 3 are taken and 4 is refused.
        return engine::DigitOf(key) != 0 && engine::DigitOf(key) <= upTo;
    }
    void OnKeyPressed(engine::KeyCode key) override { taken.push_back(engine::DigitOf(key)); }
    int upTo = 3;
    std::vector<int> taken;
};

// A label whose links choose, as the log's message text does: a click on a link records it,
// and the links named open are focus stops.
class LinkChooser : public engine::Component,
                    public engine::IPointerClickHandler,
                    public engine::IFocusLinks {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<LinkChooser>(*this); }
    // Gives the list the test has set, not the links in the text, so a link can stop being a focus
    // stop while its text stays.
    std::vector<std::string> FocusLinks() const override { return open; }
    void OnPointerClick(engine::PointerEventData& eventData) override
    {
        const std::optional<std::string> link = GetComponent<engine::Text>()->FindLink(eventData.position);
        // A click that misses the links is recorded too, so a wrong click position shows up in the
        // list instead of passing unseen.
        clicked.push_back(link.value_or("(no link)"));
    }
    std::vector<std::string> open;
    std::vector<std::string> clicked;
};

// A creation screen in a 360 x 640 layout shown at twice the pixels (a HiDPI window of
// 180 x 320 points): two fields, a next button taking Enter, a back button taking Escape, a
// next-year button taking Space, a hidden button of the next screen taking Enter, and a scrolled
// log holding, out of view, a label with links (no link is open unless a test opens some). SDL events are
// made by hand, so no display is needed.
const char* kScreen = R"({ "objects": [ { "name": "Canvas",
  "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] }, "children": [
    { "name": "Surname", "rect": { "anchoredPosition": [-80, 250], "sizeDelta": [140, 40] },
      "components": [ { "type": "Image" }, { "type": "InputField", "settings": { "textComponent": "Canvas/Surname/Text" } } ],
      "children": [ { "name": "Text", "components": [ { "type": "Text" } ] } ] },
    { "name": "Name", "rect": { "anchoredPosition": [80, 250], "sizeDelta": [140, 40] },
      "components": [ { "type": "Image" }, { "type": "InputField", "settings": { "textComponent": "Canvas/Name/Text" } } ],
      "children": [ { "name": "Text", "components": [ { "type": "Text" } ] } ] },
    { "name": "Next", "rect": { "anchoredPosition": [80, 180], "sizeDelta": [140, 40] },
      "components": [ { "type": "Image" }, { "type": "Button" }, { "type": "KeyShortcut", "settings": { "keys": ["Return"] } } ] },
    { "name": "Back", "rect": { "anchoredPosition": [-80, 180], "sizeDelta": [140, 40] },
      "components": [ { "type": "Image" }, { "type": "Button" }, { "type": "KeyShortcut", "settings": { "keys": ["Escape"] } } ] },
    { "name": "NextYear", "rect": { "anchoredPosition": [0, 120], "sizeDelta": [140, 40] },
      "components": [ { "type": "Image" }, { "type": "Button" }, { "type": "KeyShortcut", "settings": { "keys": ["Space"] } } ] },
    { "name": "Later", "active": false, "rect": { "anchoredPosition": [80, 180], "sizeDelta": [140, 40] },
      "components": [ { "type": "Image" }, { "type": "Button" }, { "type": "KeyShortcut", "settings": { "keys": ["Return"] } } ] },
    { "name": "Log", "rect": { "anchoredPosition": [0, -100], "sizeDelta": [300, 200] },
      "components": [ { "type": "Image" }, { "type": "Mask" },
        { "type": "ScrollRect", "settings": { "content": "Canvas/Log/Content", "horizontal": false } } ],
      "children": [ { "name": "Content", "rect": { "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 1000] },
        "children": [ { "name": "Choices", "rect": { "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                                     "anchoredPosition": [0, -600], "sizeDelta": [0, 40] },
          "components": [ { "type": "Text", "settings": { "fontSize": 20 } } ] } ] } ] }
  ] } ] })";

// Loads the screen anew for each test and gathers button presses, in order, in `pressed`. The
// default font and the screen size are global, so the destructor resets them for whatever runs
// next.
class SdlInputTest : public ::testing::Test {
protected:
    SdlInputTest()
    {
        // Font and screen size come before the layout, so that the first Step already measures
        // with them.
        engine::Font::SetDefault(std::make_shared<engine::FixedFont>());
        engine::Screen::SetSize(360, 640);
        driver.LoadText(kScreen);
        driver.Step();
        // Later is hidden but gets a listener as well, since one test shows it while a key is
        // held. The captured `name` points to a string literal and so outlives the loop.
        for (const char* name : {"Next", "Back", "NextYear", "Later"}) {
            driver.Get<engine::Button>(std::string("Canvas/") + name).onClick.AddListener([this, name] {
                pressed.push_back(name);
            });
        }
    }
    ~SdlInputTest() override
    {
        engine::Font::SetDefault(nullptr);
        engine::Screen::SetSize(1080, 1920);
    }

    // Passes an event made by `make` to the input.
    template <class Make>
    void Send(Uint32 type, Make make)
    {
        SDL_Event event;
        // Fields that `make` leaves alone must read as zero; a local SDL_Event starts with no set
        // values.
        std::memset(&event, 0, sizeof(event));
        event.type = type;
        make(event);
        input.Handle(event, fit, {2.0f, 2.0f});
    }
    // The window point (in points, y down) of the centre of an object.
    Vector2 PointOf(const char* path) const
    {
        // Goes from layout to output pixels to window points. Halving undoes the scale of 2.0 that
        // Send passes to Handle: pixel 180 is point 90.
        const Vector2 pixel = fit.ToPixel(driver.PointOf(path));
        return {pixel.x / 2.0f, pixel.y / 2.0f};
    }
    void Mouse(Uint32 type, Vector2 at)
    {
        Send(type, [&](SDL_Event& e) {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<Sint32>(at.x);
            e.button.y = static_cast<Sint32>(at.y);
        });
    }
    void Click(const char* path)
    {
        Mouse(SDL_MOUSEBUTTONDOWN, PointOf(path));
        Mouse(SDL_MOUSEBUTTONUP, PointOf(path));
    }
    // No key-up events are sent, so `repeat` alone tells a held key from a new press: two calls
    // without it are two presses.
    void Key(SDL_Keycode key, Uint16 modifiers = 0, bool repeat = false)
    {
        Send(SDL_KEYDOWN, [&](SDL_Event& e) {
            e.key.keysym.sym = key;
            e.key.keysym.mod = modifiers;
            e.key.repeat = repeat ? 1 : 0;
        });
    }
    void Text(const char* text)
    {
        // Copying at most size - 1 bytes leaves the last one at the zero that Send put there, so
        // the text stays terminated.
        Send(SDL_TEXTINPUT, [&](SDL_Event& e) { std::strncpy(e.text.text, text, sizeof(e.text.text) - 1); });
    }
    void Composition(const char* text)
    {
        Send(SDL_TEXTEDITING,
             [&](SDL_Event& e) { std::strncpy(e.edit.text, text, sizeof(e.edit.text) - 1); });
    }
    const std::string& TextOf(const char* path) const
    {
        return driver.Get<engine::InputField>(path).GetText();
    }
    engine::GameObject* Selected() const { return engine::EventSystem::Instance().GetSelected(); }

    engine::SceneDriver driver;
    engine::ViewFit fit = engine::ViewFit::Fit({360, 640}, 360, 640);
    engine::SdlInput input;
    std::vector<std::string> pressed;
};

}  // namespace

TEST_F(SdlInputTest, ClicksAndTouchesArePointerPresses)
{
    Click("Canvas/Back");
    EXPECT_EQ(pressed, std::vector<std::string>{"Back"});
    ASSERT_TRUE(input.Pointer().has_value());
    // Mouse cuts the position to whole points, losing less than one point, which is less than two
    // pixels; hence the margin of 2.
    EXPECT_NEAR(input.Pointer()->x, driver.PointOf("Canvas/Back").x, 2.0f);
    // The right button presses nothing.
    Send(SDL_MOUSEBUTTONDOWN, [&](SDL_Event& e) { e.button.button = SDL_BUTTON_RIGHT; });
    EXPECT_FALSE(engine::EventSystem::Instance().IsPointerDown());
}

TEST_F(SdlInputTest, TheWheelScrollsWhatIsUnderThePointer)
{
    engine::ScrollRect& log = driver.Get<engine::ScrollRect>("Canvas/Log");
    EXPECT_FLOAT_EQ(log.GetNormalizedPosition().y, 1.0f);  // the top in view
    // The wheel events below carry no position, so the motion has to come first to put the pointer
    // over the log.
    const Vector2 over = PointOf("Canvas/Log");
    Send(SDL_MOUSEMOTION, [&](SDL_Event& e) {
        e.motion.x = static_cast<Sint32>(over.x);
        e.motion.y = static_cast<Sint32>(over.y);
    });
    Send(SDL_MOUSEWHEEL, [](SDL_Event& e) { e.wheel.preciseY = -5.0f; });  // towards the user
    EXPECT_LT(log.GetNormalizedPosition().y, 1.0f);
    // The first turn has to leave the top, or the flipped one, going up, would have no room to
    // move.
    const float moved = log.GetNormalizedPosition().y;
    Send(SDL_MOUSEWHEEL, [](SDL_Event& e) {
        e.wheel.preciseY = -5.0f;
        e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural" scrolling turns it round
    });
    EXPECT_GT(log.GetNormalizedPosition().y, moved);
}

TEST_F(SdlInputTest, TypingGoesIntoTheSelectedFieldWithItsComposition)
{
    Text("lost");  // no field selected
    Click("Canvas/Surname");
    Composition("lin");
    EXPECT_EQ(driver.Get<engine::InputField>("Canvas/Surname").GetComposition(), "lin");
    EXPECT_EQ(TextOf("Canvas/Surname"), "");
    Text("林");
    EXPECT_EQ(TextOf("Canvas/Surname"), "林");
    EXPECT_EQ(driver.Get<engine::InputField>("Canvas/Surname").GetComposition(), "");
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(TextOf("Canvas/Surname"), "");
    Text("欧阳");
    // Left moves the caret by a whole character, not by a byte, though each of these takes three
    // bytes in UTF-8; x therefore lands between the two.
    Key(SDLK_LEFT);
    Text("x");
    EXPECT_EQ(TextOf("Canvas/Surname"), "欧x阳");
    Key(SDLK_SPACE);  // a space in a field is text (a text event brings it), not a shortcut
    EXPECT_TRUE(pressed.empty());
}

TEST_F(SdlInputTest, TabMovesBetweenWidgetsAndKeysPressButtons)
{
    Key(SDLK_TAB);
    EXPECT_EQ(Selected(), &driver.Get("Canvas/Surname"));
    Key(SDLK_TAB);
    EXPECT_EQ(Selected(), &driver.Get("Canvas/Name"));
    // Enter does not stay in a field: it takes the selection away and goes on to the button whose
    // shortcut it is.
    Key(SDLK_RETURN);
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_EQ(pressed, std::vector<std::string>{"Next"});
    Key(SDLK_TAB, KMOD_SHIFT);  // backwards from nothing: the last widget
    EXPECT_EQ(Selected(), &driver.Get("Canvas/NextYear"));
    Key(SDLK_TAB);  // and round to the first
    EXPECT_EQ(Selected(), &driver.Get("Canvas/Surname"));
    Key(SDLK_TAB, KMOD_SHIFT);
    Key(SDLK_TAB, KMOD_SHIFT);
    EXPECT_EQ(Selected(), &driver.Get("Canvas/Back"));
    pressed.clear();
    // Next takes Enter and NextYear takes Space, yet both keys go to Back while it is selected:
    // the selection comes before the shortcuts.
    Key(SDLK_SPACE);  // Space and Enter press the selected button
    Key(SDLK_RETURN);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Back", "Back"}));
    pressed.clear();
    Click("Canvas/Log");  // a press elsewhere takes the selection away
    EXPECT_EQ(Selected(), nullptr);
    Key(SDLK_SPACE);
    Key(SDLK_ESCAPE);
    Key(SDLK_KP_ENTER);
    EXPECT_EQ(pressed, (std::vector<std::string>{"NextYear", "Back", "Next"}));
}

TEST_F(SdlInputTest, AHeldKeyRepeatsOnlyWhereItsPressWent)
{
    // Enter's press opens the next screen, whose button also takes Enter.
    driver.Get<engine::Button>("Canvas/Next").onClick.AddListener([this] {
        // Swaps the buttons during the press. Both take Enter, so the repeats that follow find
        // Later in Next's place.
        driver.Get("Canvas/Next").SetActive(false);
        driver.Get("Canvas/Later").SetActive(true);
    });
    Key(SDLK_RETURN);
    // These repeats belong to the press that went to Next, which is now hidden, so they must not
    // press Later.
    Key(SDLK_RETURN, 0, true);
    Key(SDLK_RETURN, 0, true);
    EXPECT_EQ(pressed, std::vector<std::string>{"Next"});
    Key(SDLK_RETURN);  // a new press goes on
    EXPECT_EQ(pressed, (std::vector<std::string>{"Next", "Later"}));
    Key(SDLK_RETURN, 0, true);  // and repeats where it went
    EXPECT_EQ(pressed, (std::vector<std::string>{"Next", "Later", "Later"}));
}

TEST_F(SdlInputTest, TheFirstEscapeOnlyLeavesTheField)
{
    Click("Canvas/Surname");
    // Back takes Escape, but a selected field uses up the first one, so a single press does not do
    // both.
    Key(SDLK_ESCAPE);
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_TRUE(pressed.empty());
    Key(SDLK_ESCAPE);
    EXPECT_EQ(pressed, std::vector<std::string>{"Back"});
}

TEST_F(SdlInputTest, DigitsGoToTheKeyHandlerThatTakesThemButAreTextInAField)
{
    DigitTaker* taker = driver.Get("Canvas").AddComponent<DigitTaker>();
    Key(SDLK_1);
    Key(SDLK_KP_3);
    Key(SDLK_4);  // more than it takes
    EXPECT_EQ(taker->taken, (std::vector<int>{1, 3}));
    Click("Canvas/Surname");
    // 2 lies within what the handler takes, so only the selected field can keep it away; the
    // unchanged list proves that.
    Key(SDLK_2);
    EXPECT_EQ(taker->taken, (std::vector<int>{1, 3}));
}

class SdlInputLinkTest : public SdlInputTest {
protected:
    // The base constructor has run by now, so the screen is loaded and the label can be found.
    SdlInputLinkTest()
    {
        engine::GameObject& label = driver.Get("Canvas/Log/Content/Choices");
        label.GetComponent<engine::Text>()->SetText(
            "<link=evt:1>上山</link>或<link=evt:2>下山</link>或<link=evt:3>回家</link>");
        chooser = label.AddComponent<LinkChooser>();
        chooser->open = {"evt:1", "evt:3"};  // the second is spent
        driver.Step();
    }

    // Where the focus rests: the object's name, and the link after a colon.
    std::string Focus() const
    {
        engine::GameObject* selected = Selected();
        if (selected == nullptr) {
            return "(none)";
        }
        const std::optional<std::string> link = engine::EventSystem::Instance().GetSelectedLink();
        return selected->GetName() + (link ? ":" + *link : "");
    }

    LinkChooser* chooser = nullptr;
};

TEST_F(SdlInputLinkTest, TabStopsOnTheOpenLinksInTheirTextsPlaceAndEnterOrSpaceClicksThem)
{
    const std::vector<std::string> round{"Surname",  "Name",          "Next",         "Back",
                                         "NextYear", "Choices:evt:1", "Choices:evt:3"};
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "Shift+Tab" : "Tab");
        engine::EventSystem::Instance().SetSelected(nullptr);
        std::vector<std::string> visited;
        // Eight presses for seven stops: the last shows that the round closes.
        for (std::size_t i = 0; i < round.size() + 1; ++i) {
            Key(SDLK_TAB, backwards ? KMOD_SHIFT : 0);
            visited.push_back(Focus());
        }
        std::vector<std::string> expected = round;
        if (backwards) {
            std::reverse(expected.begin(), expected.end());
        }
        // The front is taken after the reversal, so the repeated stop is Surname forwards and
        // Choices:evt:3 backwards.
        expected.push_back(expected.front());  // round again
        EXPECT_EQ(visited, expected);
    }
    // Enter and Space click the focused link where the pointer would, and nothing else.
    engine::EventSystem::Instance().SetSelected(nullptr);
    // Backwards from nothing gives evt:3, and one more step gives evt:1, as evt:2 is not open.
    // That the second step goes on from evt:3 shows that Enter left the focus there.
    Key(SDLK_TAB, KMOD_SHIFT);
    Key(SDLK_RETURN);
    Key(SDLK_TAB, KMOD_SHIFT);
    Key(SDLK_SPACE);
    EXPECT_EQ(chooser->clicked, (std::vector<std::string>{"evt:3", "evt:1"}));
    EXPECT_TRUE(pressed.empty());
}

TEST_F(SdlInputLinkTest, ALinkNoLongerOpenIsNoStopAndItsKeysGoToTheScreen)
{
    Key(SDLK_TAB, KMOD_SHIFT);
    ASSERT_EQ(Focus(), "Choices:evt:3");
    chooser->open.clear();  // the choice was made elsewhere (a digit, a click)
    // The focus was put on evt:3 while it was open. With the link gone from FocusLinks, Enter must
    // not click it and goes to Next's shortcut.
    Key(SDLK_RETURN);
    EXPECT_TRUE(chooser->clicked.empty());
    EXPECT_EQ(pressed, std::vector<std::string>{"Next"}) << "Enter is the screen's again";
    Key(SDLK_TAB, KMOD_SHIFT);
    EXPECT_EQ(Focus(), "NextYear") << "the round starts again without the links";
}

TEST_F(SdlInputLinkTest, AFocusedLinkOutOfViewIsScrolledIntoIt)
{
    // The log's own rectangle does not move when its content scrolls, so it is read once; the
    // link's bounds are read again after the Tabs.
    const engine::Rect view = engine::Graphic::ScreenBoundsOf(driver.Get("Canvas/Log").GetRectTransform());
    const engine::Text& label = driver.Get<engine::Text>("Canvas/Log/Content/Choices");
    // The label starts 600 below the top of the content, and the view is 200 high.
    ASSERT_FALSE(label.LinkBounds("evt:1").front().Overlaps(view)) << "the fixture's links start out of view";
    Key(SDLK_TAB, KMOD_SHIFT);
    Key(SDLK_TAB, KMOD_SHIFT);
    ASSERT_EQ(Focus(), "Choices:evt:1");
    const engine::Rect link = label.LinkBounds("evt:1").front();
    EXPECT_GE(link.YMin(), view.YMin() - 0.01f);
    EXPECT_LE(link.YMax(), view.YMax() + 0.01f);
    // The link comes from below, so the shortest scroll stops with its bottom edge on the view's
    // bottom edge.
    EXPECT_NEAR(link.YMin(), view.YMin(), 0.01f) << "moved no further than needed";
    Key(SDLK_RETURN);
    EXPECT_EQ(chooser->clicked, std::vector<std::string>{"evt:1"});
}

/*
 * Checks event handlers that a layout file binds to widgets by target path and "Type.Method" name.
 * A test component, Panel, is registered with its methods and writes each call it gets into one
 * shared list; the tests load a screen, use its widgets through the driver and compare that list.
 * They cover calls in the loaded tree, calls after the tree is copied, a target that has been
 * destroyed, and layouts whose settings or handlers are wrong. Panel has to be registered before a
 * layout that names it is loaded.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "WidgetFixture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/services/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

using engine::GameObject;
using Strings = std::vector<std::string>;

namespace {

// What every Panel heard, as "<object path> <method> <argument>".
Strings& Heard()
{
    // One list for all panels, copies included, so it shows the order of calls across objects. It
    // outlives a test, which is why SetUp empties it.
    static Strings heard;
    return heard;
}

// A screen controller offering handlers of every kind the widgets take.
class Panel : public engine::Component {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<Panel>(*this); }

    void OnNext() { Hear("OnNext", ""); }
    void OnToggled(bool isOn) { Hear("OnToggled", isOn ? "on" : "off"); }
    void OnNameChanged(const std::string& name) { Hear("OnNameChanged", name); }
    void OnNameDone(const std::string& name) { Hear("OnNameDone", name); }
    // A result is dropped by the event.
    bool OnAny()
    {
        Hear("OnAny", "");
        return true;
    }

private:
    // The path is read at the time of the call, so a copied panel reports itself as
    // "Canvas/Row(Clone)". An empty argument leaves no trailing space: "Canvas OnAny", but
    // "Canvas/Row OnToggled on".
    void Hear(const std::string& method, const std::string& argument)
    {
        Heard().push_back(GetGameObject().GetPath() + " " + method +
                          (argument.empty() ? "" : " " + argument));
    }
};

void RegisterPanel()
{
    // The string "Panel" is the type name in the layouts and the part before the dot in a handler.
    // Methods are registered one by one under the name a layout uses, with the member pointer
    // giving the argument type that the loader checks against the event.
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<Panel>("Panel");
    registry.RegisterMethod<Panel>("Panel", "OnNext", &Panel::OnNext);
    registry.RegisterMethod<Panel>("Panel", "OnToggled", &Panel::OnToggled);
    registry.RegisterMethod<Panel>("Panel", "OnNameChanged", &Panel::OnNameChanged);
    registry.RegisterMethod<Panel>("Panel", "OnNameDone", &Panel::OnNameDone);
    registry.RegisterMethod<Panel>("Panel", "OnAny", &Panel::OnAny);
}

// A row template under a canvas: its widgets are bound to the row's own panel (inside the row)
// and to the canvas's panel (outside it), with methods that take the event's value and ones
// that take nothing.
constexpr const char* kScreen = R"({ "objects": [ {
  "name": "Canvas", "components": [ { "type": "Panel" } ],
  "children": [ {
    "name": "Row", "components": [ { "type": "Panel" } ],
    "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [300, 100] },
    "children": [
      { "name": "Next", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100] },
        "components": [ { "type": "Image" }, { "type": "Button", "settings": { "onClick": [
          { "target": "Canvas/Row", "method": "Panel.OnNext" },
          { "target": "Canvas", "method": "Panel.OnAny" } ] } } ] },
      { "name": "Pick", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                  "anchoredPosition": [100, 0], "sizeDelta": [100, 100] },
        "components": [ { "type": "Image" }, { "type": "Toggle", "settings": { "onValueChanged": [
          { "target": "Canvas/Row", "method": "Panel.OnToggled" },
          { "target": "Canvas", "method": "Panel.OnNext" } ] } } ] },
      { "name": "Name", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                  "anchoredPosition": [200, 0], "sizeDelta": [100, 100] },
        "components": [ { "type": "Image" }, { "type": "InputField", "settings": {
          "onValueChanged": [ { "target": "Canvas/Row", "method": "Panel.OnNameChanged" } ],
          "onEndEdit": [ { "target": "Canvas/Row", "method": "Panel.OnNameDone" },
                         { "target": "Canvas", "method": "Panel.OnAny" } ] } } ] } ] } ] } ] })";

class LayoutHandlersTest : public engine_test::WidgetFixture {
protected:
    void SetUp() override
    {
        RegisterPanel();
        Heard().clear();
    }
    // The registry is shared by the whole process, so the type is taken out again to keep it from
    // reaching other tests.
    void TearDown() override { engine::ComponentRegistry::Instance().Unregister("Panel"); }

    // Clicks the row's button and toggle and types "林" into its field, ending with Return.
    void Use(const std::string& row)
    {
        // The order of these steps fixes the order of the entries in Heard(). The final Return
        // ends the edit, and without it onEndEdit would have no reason to fire.
        driver.Click(row + "/Next");
        driver.Click(row + "/Pick");
        driver.Click(row + "/Name");
        driver.TypeText("林");
        driver.PressKey(engine::KeyCode::Return);
    }
};

}  // namespace

TEST_F(LayoutHandlersTest, BoundHandlersOfEveryKindAreCalledOnTheirTargets)
{
    driver.LoadText(kScreen);
    Use("Canvas/Row");
    // Within a widget the handlers run in file order. The toggle starts off, so one click reports
    // "on" to the row, while the canvas's OnNext is called without the value. In the same way the
    // canvas's OnAny takes no name when the edit ends.
    EXPECT_EQ(Heard(), (Strings{
                           "Canvas/Row OnNext",
                           "Canvas OnAny",
                           "Canvas/Row OnToggled on",
                           "Canvas OnNext",
                           "Canvas/Row OnNameChanged 林",
                           "Canvas/Row OnNameDone 林",
                           "Canvas OnAny",
                       }));
}

TEST_F(LayoutHandlersTest, ACopiedRowCallsItsOwnPanelAndStillTheCanvas)
{
    driver.LoadText(kScreen);
    GameObject& canvas = driver.Get("Canvas");
    // The copy goes under the same canvas and is named "Row(Clone)", which gives the path used
    // below.
    GameObject* copy = GameObject::Instantiate(driver.Get("Canvas/Row"), &canvas);
    // The row is 100 high, so moving the copy by 200 keeps clicks on one from landing on the
    // other.
    copy->GetRectTransform().SetAnchoredPosition({0, 200});
    // Run-time listeners stay with the original; the bound ones come along.
    int runTimeCalls = 0;
    driver.Get<engine::Button>("Canvas/Row/Next").onClick.AddListener([&runTimeCalls] { ++runTimeCalls; });
    driver.Step();

    Use("Canvas/Row(Clone)");
    EXPECT_EQ(Heard(), (Strings{
                           "Canvas/Row(Clone) OnNext",
                           "Canvas OnAny",
                           "Canvas/Row(Clone) OnToggled on",
                           "Canvas OnNext",
                           "Canvas/Row(Clone) OnNameChanged 林",
                           "Canvas/Row(Clone) OnNameDone 林",
                           "Canvas OnAny",
                       }));
    // Use clicked the copy's button and not the original's, so a count above zero would mean the
    // run-time listener had been copied.
    EXPECT_EQ(runTimeCalls, 0);
    // A copy of the copy still points at its own panel.
    GameObject* second = GameObject::Instantiate(*copy, &canvas);
    // The target pointers are compared directly here, without a click: index 0 is the handler
    // bound inside the row and must follow the new copy, index 1 is bound outside it and must
    // still be the canvas.
    const auto& listeners =
        second->FindChild("Next")->GetComponent<engine::Button>()->onClick.GetPersistentListeners();
    ASSERT_EQ(listeners.size(), 2u);
    EXPECT_EQ(listeners[0].target, second);
    EXPECT_EQ(listeners[1].target, &canvas);
}

TEST_F(LayoutHandlersTest, AHandlerWhoseTargetIsGoneIsAnErrorNotACrash)
{
    // The panel and the button are siblings, so the panel can be destroyed while the button bound
    // to it lives on.
    driver.LoadText(R"({ "objects": [ { "name": "Canvas", "children": [
        { "name": "Panel", "components": [ { "type": "Panel" } ] },
        { "name": "Next", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100] },
          "components": [ { "type": "Image" }, { "type": "Button", "settings": { "onClick": [
            { "target": "Canvas/Panel", "method": "Panel.OnNext" } ] } } ] } ] } ] })");
    // A first click while the target exists shows that the binding works, so the later silence can
    // be put down to the missing target.
    driver.Click("Canvas/Next");
    EXPECT_EQ(Heard(), Strings{"Canvas/Panel OnNext"});

    // Has to exist before the click that logs the error, or there would be nothing to compare.
    engine::LogCapture log;
    GameObject::Destroy(driver.Find("Canvas/Panel"));
    driver.Step();
    driver.Click("Canvas/Next");
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              Strings{"Panel.OnNext: the object it was bound to is gone"});
    // Still the one entry from the first click: the second one reached no panel.
    EXPECT_EQ(Heard(), Strings{"Canvas/Panel OnNext"});
}

TEST_F(LayoutHandlersTest, MisspelledSettingsAndBadHandlersFailNamingTheFileTheObjectAndTheName)
{
    // Wraps the given components in a Widget under a Canvas that has a Panel. The fault is thus in
    // Canvas/Widget in each case, which is the path the message must start with.
    const auto screen = [](const std::string& components) {
        return R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Panel" } ], "children": [
            { "name": "Widget", "components": [ { "type": "Image" }, )" +
               components + R"( ] } ] } ] })";
    };
    // A button whose one handler targets the valid object Canvas, so that the method string is the
    // part that can be wrong.
    const auto onClick = [](const std::string& method) {
        return R"({ "type": "Button", "settings": { "onClick": [ { "target": "Canvas", "method": ")" +
               method + R"(" } ] } })";
    };
    // Each layout has one fault, paired with the part of the message that names it.
    // Panel.OnToggled is wrong for two different events: it takes a bool, while a click passes
    // nothing and the end of an edit passes a string.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {screen(R"({ "type": "Button", "settings": { "interactible": false } })"),
         "unknown setting 'interactible'"},
        {screen(R"({ "type": "ScrollRect", "settings": { "vertcal": true } })"), "unknown setting 'vertcal'"},
        {screen(R"({ "type": "Toggle", "settings": { "onClick": [] } })"), "unknown setting 'onClick'"},
        {screen(R"({ "type": "Mask", "settings": { "alpha": 1 } })"), "unknown setting 'alpha'"},
        {screen(onClick("Panel.OnNxt")), "setting 'onClick': component type Panel has no method 'OnNxt'"},
        {screen(onClick("Pannel.OnNext")), "setting 'onClick': no component type 'Pannel' offers methods"},
        {screen(onClick("OnNext")), "setting 'onClick': 'OnNext' is not <ComponentType>.<Method>"},
        {screen(onClick("Panel.OnToggled")),
         "setting 'onClick': Panel.OnToggled does not take the arguments"},
        {screen(R"({ "type": "InputField", "settings": { "onEndEdit": [
            { "target": "Canvas", "method": "Panel.OnToggled" } ] } })"),
         "setting 'onEndEdit': Panel.OnToggled does not take the arguments"},
        {screen(R"({ "type": "Button", "settings": { "onClick": [
            { "target": "Canvas/Widget", "method": "Panel.OnNext" } ] } })"),
         "setting 'onClick': Canvas/Widget has no component Panel"},
        {screen(
             R"({ "type": "Button", "settings": { "onClick": [ { "target": "Canvas", "metod": "Panel.OnNext" } ] } })"),
         "setting 'onClick': a handler is"},
        {screen(R"({ "type": "Button", "setings": {} })"), "unknown member 'setings'"},
    };
    for (const auto& [json, message] : cases) {
        try {
            driver.LoadText(json);
            // Reached when the load did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "no error for " << json;
        } catch (const std::runtime_error& error) {
            const std::string what = error.what();
            // Searching backwards from position 0 can match at the very start and nowhere else, so
            // this tests for a prefix.
            EXPECT_EQ(what.rfind("screen set (text): Canvas/Widget", 0), 0u) << what;
            EXPECT_NE(what.find(message), std::string::npos) << what;
        }
        // A failed load must not leave half-built objects, which would also be there when the next
        // case starts.
        EXPECT_TRUE(engine::Scene::Instance().GetRootObjects().empty()) << json;
    }
}

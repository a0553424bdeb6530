/*
 * Checks how a JSON layout becomes live objects and how those objects are copied. Two kinds of
 * test component are used: Recorder, whose life-cycle calls end up in a shared list, and Holder,
 * which has plain settings and references to other objects. The tests load the sample file or
 * inline text through a driver, then check the tree, the order of creation calls, the replacement
 * of one screen set by the next, the refusal of faulty or too deeply nested files, and where
 * references point after Instantiate. SetUp registers the components and empties the shared list,
 * so a load has to come after it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Recorder.h"
#include "engine/driver/SceneDriver.h"
#include "engine/scene/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayoutLoader.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/scene/Scene.h"
#include "engine/services/Resources.h"

using engine::GameObject;
using engine::Vector2;
using engine_test::Calls;
using engine_test::Recorder;
using Strings = std::vector<std::string>;

namespace {

// The macro has to expand to a string with the path of the source tree; the sample layout is read
// from below it.
const std::string kFixtures = std::string(LOTUS_SOURCE_DIR) + "/tests/engine/fixtures";

// An interface some components implement, referred to as such.
class Pressable {
public:
    virtual ~Pressable() = default;
};

// A component with plain settings and references, as the screens have.
class Holder : public engine::Component, public Pressable {
public:
    // The defaults matter to the tests: a setting that the file leaves out must keep them, as
    // "untitled" does on Canvas/Other.
    int count = 1;
    std::string title = "untitled";
    Vector2 offset;
    GameObject* target = nullptr;
    Holder* peer = nullptr;
    std::vector<GameObject*> items;
    Pressable* pressable = nullptr;

    // Copies the pointers as they are, so right after this call they still refer to the original's
    // objects. Those that lie inside the copied tree are redirected through the fields declared
    // below.
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<Holder>(*this); }
    // Lists the members that hold references, under the names the file uses. The same list serves
    // loading, where a path such as "A/B" is turned into a pointer, and copying, where pointers
    // are remapped, so a new reference member has to be added here to take part in either.
    void DeclareReferences(engine::ReferenceFields& fields) override
    {
        fields.Field("target", &Holder::target);
        fields.Field("peer", &Holder::peer);
        fields.List("items", &Holder::items);
        fields.Field("pressable", &Holder::pressable);
    }
};

// A component whose Clone starts from a fresh instance, copying nothing: its declared references
// still reach the copy.
class FreshHolder : public Holder {
public:
    // Declares no references of its own; it inherits Holder's list, and that is the one route by
    // which they can reach the copy.
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<FreshHolder>(); }
};

void RegisterTestComponents()
{
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<Recorder>("Recorder");
    // Reads the plain values. The four references are left out because they come in through
    // DeclareReferences.
    registry.Register<Holder>("Holder", [](Holder& holder, const engine::LayoutSettings& settings) {
        settings.Read("count", holder.count);
        settings.Read("title", holder.title);
        settings.Read("offset", holder.offset);
    });
}

}  // namespace

class LayoutLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestComponents();
        // Load entries are shared by the whole process, so any left over are removed first;
        // otherwise "load entry" could show up more than once in the recorded calls.
        engine::Application::ClearLoadEntries();
        engine::Application::AddLoadEntry([] { Calls().push_back("load entry"); });
        Calls().clear();
    }
    void TearDown() override { engine::Application::ClearLoadEntries(); }

    std::vector<GameObject*> LoadSample() { return driver.LoadFile(kFixtures + "/layouts/sample.json"); }

    engine::SceneDriver driver;
};

TEST_F(LayoutLoading, BuildsTheTreeWithRectanglesSettingsAndReferences)
{
    const std::vector<GameObject*> roots = LoadSample();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->GetName(), "Canvas");
    EXPECT_EQ(roots[0]->GetChildCount(), 2);
    // The file switches this object off, yet it is still built and can be found by path.
    EXPECT_FALSE(driver.Get("Canvas/Other").ActiveSelf());

    const GameObject& button = driver.Get("Canvas/Main/Button");
    EXPECT_EQ(button.GetLayer(), 5);
    const engine::RectTransform& rect = button.GetRectTransform();
    // The size before scaling. The button's scale of 2 turns 200 x 80 into 400 x 160, so the
    // corner checked below is (490 + 10 + 400, 910 + 20 + 160) = (900, 1090).
    EXPECT_EQ(rect.GetSizeDelta(), Vector2(200.0f, 80.0f));
    EXPECT_EQ(rect.GetPivot(), Vector2(0.0f, 0.0f));
    // Main is 100 x 100 at the centre of the 1080 x 1920 screen; Button sits at its bottom-left + (10, 20).
    EXPECT_EQ(rect.GetWorldCorners()[2], engine::Vector3(490.0f + 10.0f + 400.0f, 910.0f + 20.0f + 160.0f));

    const Holder& main = driver.Get<Holder>("Canvas/Main");
    // All three values differ from Holder's defaults, so they can only have come from the file.
    EXPECT_EQ(main.count, 3);
    EXPECT_EQ(main.title, "主界面");
    EXPECT_EQ(main.offset, Vector2(1.5f, -2.0f));
    EXPECT_EQ(main.target, &button);
    // A reference to an object that comes later in the file.
    EXPECT_EQ(main.peer, &driver.Get<Holder>("Canvas/Other"));
    EXPECT_EQ(main.items,
              (std::vector<GameObject*>{&driver.Get("Canvas/Main/Button"), &driver.Get("Canvas/Other")}));
    // A reference through an interface the component implements.
    EXPECT_EQ(main.pressable, static_cast<const Pressable*>(&main));
    // Settings left out keep the component's defaults.
    EXPECT_EQ(driver.Get<Holder>("Canvas/Other").title, "untitled");
}

TEST_F(LayoutLoading, CreationStepsInFileOrderThenTheLoadEntryThenStart)
{
    LoadSample();
    // Start belongs to the first frame, not to the load, so one step is needed before the list is
    // complete.
    driver.Step(1);
    // Awake and OnEnable run as a pair for one object before the next object gets its turn,
    // whereas Start waits until all objects exist and the load entry has run.
    const Strings expected = {"Canvas.Awake", "Canvas.OnEnable", "Button.Awake", "Button.OnEnable",
                              "Keeper.Awake", "Keeper.OnEnable", "load entry",   "Canvas.Start",
                              "Button.Start", "Keeper.Start"};
    // Fatal on purpose: with fewer calls than expected the range on the next line would run past
    // the end of the list.
    ASSERT_GE(Calls().size(), expected.size());
    // Compares just the beginning, since the frame may record more calls after the Starts.
    EXPECT_EQ(Strings(Calls().begin(), Calls().begin() + static_cast<long>(expected.size())), expected);
}

TEST_F(LayoutLoading, ANewScreenSetReplacesTheOldOneButKeepsPersistentObjects)
{
    LoadSample();
    // Kept to compare addresses later: the same object has to survive, not a new one with the same
    // name.
    GameObject* keeper = driver.Find("Keeper");
    // Drops the calls of the first load, so that what follows is due to the replacement alone.
    Calls().clear();
    driver.LoadText(R"({"objects": [{"name": "Second", "components": [{"type": "Recorder"}]}]})");
    EXPECT_EQ(driver.Find("Canvas"), nullptr);
    EXPECT_EQ(driver.Find("Keeper"), keeper);
    EXPECT_NE(driver.Find("Second"), nullptr);
    // The destroyed objects got their last calls; the load entry does not run again.
    EXPECT_EQ(Calls(), (Strings{"Canvas.OnDisable", "Button.OnDisable", "Canvas.OnDestroy",
                                "Button.OnDestroy", "Second.Awake", "Second.OnEnable"}));
}

TEST_F(LayoutLoading, FaultyFilesAreErrorsAndLeaveNothingBehind)
{
    // Each text is paired with a part of the message it must cause. The case with "peer": "B"
    // differs from "A/B": object B exists, but it has no Holder for the reference to point at.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{ not json", "not valid JSON"},
        {R"({"screens": []})", "expected an object with an \"objects\" list"},
        {R"({"objects": [{"active": true}]})", "an object has no name"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nowhere"}]}]})",
         "unknown component type 'Nowhere'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "settings": {"target": "A/B"}}]}]})",
         "no object at A/B"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "settings": {"count": "three"}}]}]})",
         "setting 'count'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "settings": {"peer": "B"}}]}, {"name": "B"}]})",
         "no component of the type asked for"},
        {R"({"objects": [{"name": "A", "rect": {"pivot": [1, 2, 3]}}]})", "expected [x, y]"},
    };
    for (const auto& [json, message] : cases) {
        Calls().clear();
        try {
            driver.LoadText(json);
            ADD_FAILURE() << "no error for " << json;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
            // The prefix names the source; text loaded without a file is reported as "screen set
            // (text)".
            EXPECT_EQ(std::string(error.what()).rfind("screen set (text): ", 0), 0u) << error.what();
        }
        EXPECT_TRUE(engine::Scene::Instance().GetRootObjects().empty()) << json;
        // No case contains a Recorder, so what this would catch is the load entry running after a
        // failed load.
        EXPECT_TRUE(Calls().empty()) << json;
    }
}

// Objects nested `depth` deep, one child each.
std::string Nested(int depth)
{
    // For a depth of 2 the result is {"objects": [{"name": "N", "children": [{"name": "N",
    // "children": []}]}]}: the first loop opens the levels and the second closes the same number.
    std::string json = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) {
        json += R"({"name": "N", "children": [)";
    }
    for (int i = 0; i < depth; ++i) {
        json += "]}";
    }
    return json + "]}";
}

TEST_F(LayoutLoading, ScreenSetsNestedPastTheLimitAreRefusedWhole)
{
    // A hundred thousand levels once overflowed the stack (and took the square of the depth).
    for (const int depth : {engine::LayoutLoader::kMaxDepth + 1, 100000}) {
        try {
            driver.LoadText(Nested(depth));
            ADD_FAILURE() << "no error for depth " << depth;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(
                std::string(error.what()).find("screen set (text): objects nested deeper than 64 levels"),
                std::string::npos)
                << error.what();
        }
        // Refused whole means that the levels above the limit are not kept either.
        EXPECT_TRUE(engine::Scene::Instance().GetRootObjects().empty()) << depth;
    }
    // The limit itself is still allowed, which together with the depth of one more above pins down
    // the exact boundary.
    driver.LoadText(Nested(engine::LayoutLoader::kMaxDepth));
    EXPECT_EQ(engine::Scene::Instance().GetRootObjects().size(), 1u);
}

TEST_F(LayoutLoading, PackagedScreenSetsAreFoundByResourcePath)
{
    // With this root, "layouts/sample" leads to the same sample that LoadSample opens by its full
    // path. The root is shared state, so it is set back right after the load.
    engine::Resources::SetRoot(kFixtures);
    driver.LoadResource("layouts/sample");
    engine::Resources::SetRoot("");
    EXPECT_NE(driver.Find("Canvas/Main/Button"), nullptr);
    EXPECT_THROW(driver.LoadResource("layouts/missing"), std::runtime_error);
    // Find answers a missing object with null, while Get throws, both when the object is missing
    // and when it exists without the component asked for.
    EXPECT_THROW(driver.Get("Canvas/Missing"), std::out_of_range);
    EXPECT_THROW(driver.Get<Holder>("Canvas/Main/Button"), std::out_of_range);
}

TEST_F(LayoutLoading, InstantiateCopiesDeeplyAndRemapsReferencesIntoTheCopy)
{
    LoadSample();
    driver.Step(1);
    Calls().clear();
    GameObject& canvas = driver.Get("Canvas");
    GameObject& main = driver.Get("Canvas/Main");
    // Moves the original away from where the file put it, so the copy can only match by taking the
    // present state and not the layout's.
    main.GetRectTransform().SetAnchoredPosition({7.0f, 8.0f});
    GameObject* copy = GameObject::Instantiate(main, &canvas);

    EXPECT_EQ(copy->GetName(), "Main(Clone)");
    EXPECT_EQ(copy->GetParent(), &canvas);
    // Canvas already has two children, Main and Other, so a copy added at the end gets index 2.
    EXPECT_EQ(copy->GetSiblingIndex(), 2);
    GameObject* copiedButton = copy->FindChild("Button");
    ASSERT_NE(copiedButton, nullptr);
    EXPECT_EQ(copiedButton->GetLayer(), 5);
    EXPECT_EQ(copiedButton->GetRectTransform().GetSizeDelta(), Vector2(200.0f, 80.0f));
    EXPECT_EQ(copy->GetRectTransform().GetAnchoredPosition(), Vector2(7.0f, 8.0f));

    const Holder* holder = copy->GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->count, 3);
    EXPECT_EQ(holder->title, "主界面");
    EXPECT_EQ(holder->target, copiedButton);                       // inside the copy: remapped
    EXPECT_EQ(holder->peer, &driver.Get<Holder>("Canvas/Other"));  // outside: unchanged
    EXPECT_EQ(holder->items, (std::vector<GameObject*>{copiedButton, &driver.Get("Canvas/Other")}));
    // The interface reference pointed at the original's own Holder, so it has to point at the
    // copy's Holder now.
    EXPECT_EQ(holder->pressable, static_cast<const Pressable*>(holder));
    // The copy is a new object: creation calls now, Start in the next frame.
    EXPECT_EQ(Calls(), (Strings{"Button.Awake", "Button.OnEnable"}));
    Calls().clear();
    driver.Step(1);
    // Just the first call is checked, because the original objects also run in this frame and may
    // record calls of their own.
    EXPECT_EQ(Calls().front(), "Button.Start");
}

TEST_F(LayoutLoading, DeclaredReferencesReachACopyWhoseCloneCopiesNothing)
{
    GameObject* row = GameObject::Create("Row");
    GameObject* label = GameObject::Create("Label", row);
    GameObject* outside = GameObject::Create("Outside");
    auto* holder = row->AddComponent<FreshHolder>();
    holder->target = label;
    // A component that refers to itself: the copy must refer to itself too, not back to the
    // original.
    holder->peer = holder;
    // Mixes the three kinds of entry: outside the copied tree, null, and inside it. The copy has
    // to keep the length and the order, with the null still in the middle.
    holder->items = {outside, nullptr, label};

    // A null parent makes the copy a root object.
    GameObject* copy = GameObject::Instantiate(*row, nullptr);
    const auto* copied = copy->GetComponent<FreshHolder>();
    GameObject* copiedLabel = copy->FindChild("Label");
    EXPECT_EQ(copied->target, copiedLabel);
    EXPECT_EQ(copied->peer, copied);
    EXPECT_EQ(copied->items, (std::vector<GameObject*>{outside, nullptr, copiedLabel}));
    EXPECT_EQ(copied->count, 1);  // a plain value the Clone did not copy
}

TEST_F(LayoutLoading, InstantiateKeepsOrDropsTheWorldPlacement)
{
    LoadSample();
    GameObject& button = driver.Get("Canvas/Main/Button");
    GameObject& other = driver.Get("Canvas/Other");
    // Moves the new parent, so that keeping the world position and keeping the local one lead to
    // different results.
    other.GetRectTransform().SetAnchoredPosition({100.0f, 50.0f});
    const engine::Vector3 world = button.GetRectTransform().GetPosition();

    // With true the copy must stay where the button is seen, so its position and scale under the
    // new parent have to be worked out afresh.
    GameObject* kept = GameObject::Instantiate(button, &other, true);
    EXPECT_EQ(kept->GetRectTransform().GetPosition(), world);
    EXPECT_EQ(kept->GetRectTransform().GetLossyScale(), button.GetRectTransform().GetLossyScale());
    // The sample switches Canvas/Other off, and a copy placed under it is inactive through its
    // parent.
    EXPECT_FALSE(kept->ActiveInHierarchy());

    // With false the local values are carried over unchanged, the offset (10, 20) and the scale of
    // 2, and the place on screen follows from the new parent.
    GameObject* local = GameObject::Instantiate(button, &other, false);
    EXPECT_EQ(local->GetRectTransform().GetAnchoredPosition(), Vector2(10.0f, 20.0f));
    EXPECT_EQ(local->GetRectTransform().GetLocalScale(), engine::Vector3(2.0f, 2.0f, 1.0f));
}

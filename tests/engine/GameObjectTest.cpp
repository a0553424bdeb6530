/*
 * Checks the object tree: component lookup, active state, reparenting, and destruction, which is
 * requested first and carried out later. Each test starts from the same small tree, built in SetUp
 * and reached by path through the driver. Recorder components write their lifecycle callbacks into
 * a shared list, which the tests compare with the expected order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Recorder.h"
#include "engine/driver/SceneDriver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/services/LogCapture.h"

using engine::GameObject;
using engine_test::Calls;
using engine_test::Recorder;
using Strings = std::vector<std::string>;

namespace {

// Has no behaviour of its own; it only gives the lookups something to find.
class Marker : public engine::Component {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<Marker>(*this); }
};

// Destroys another object from its OnDestroy.
class ChainDestroyer : public Recorder {
public:
    // Has to be set before the owner is destroyed, since OnDestroy hands it on as it is.
    GameObject* next = nullptr;
    std::unique_ptr<engine::Component> Clone() const override
    {
        return std::make_unique<ChainDestroyer>(*this);
    }
    void OnDestroy() override
    {
        Record("OnDestroy");
        GameObject::Destroy(next);
    }
};

std::vector<std::string> NamesOf(const std::vector<Marker*>& markers)
{
    std::vector<std::string> names;
    for (const Marker* marker : markers) {
        names.push_back(marker->GetGameObject().GetName());
    }
    return names;
}

}  // namespace

class GameObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        Calls().clear();
        // Root { A { A1 }, B (inactive) { B1 }, C }, a Marker on every object but Root.
        root = GameObject::Create("Root");
        GameObject* a = GameObject::Create("A", root);
        GameObject::Create("A1", a);
        GameObject* b = GameObject::Create("B", root);
        GameObject::Create("B1", b);
        // Only B's own flag is cleared. B1 stays active by itself but not in the hierarchy, which
        // the lookup and active-state tests rely on.
        b->SetActive(false);
        GameObject::Create("C", root);
        for (const char* path : {"Root/A", "Root/A/A1", "Root/B", "Root/B/B1", "Root/C"}) {
            driver.Get(path).AddComponent<Marker>();
        }
    }
    engine::SceneDriver driver;
    GameObject* root = nullptr;
};

TEST_F(GameObjects, ComponentLookupsFollowHierarchyOrder)
{
    // Without the flag, inactive objects are left out, together with everything below them. The
    // order is parent before child, then the next sibling.
    EXPECT_EQ(NamesOf(root->GetComponentsInChildren<Marker>()), (Strings{"A", "A1", "C"}));
    EXPECT_EQ(NamesOf(root->GetComponentsInChildren<Marker>(true)), (Strings{"A", "A1", "B", "B1", "C"}));
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->GetGameObject().GetName(), "A");
    // The object the search starts from is held to the same rule: B is inactive, so its own Marker
    // is not found without the flag.
    EXPECT_EQ(driver.Get("Root/B").GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(driver.Get("Root/B").GetComponentInChildren<Marker>(true)->GetGameObject().GetName(), "B");
    // The layout rectangle is a component like the others.
    EXPECT_EQ(root->GetComponent<engine::RectTransform>(), &root->GetRectTransform());
    // Four are Root, A, A1 and C; the rectangles of B and B1 are left out as inactive.
    EXPECT_EQ(root->GetComponentsInChildren<engine::RectTransform>().size(), 4u);

    EXPECT_EQ(driver.Get("Root/A/A1").GetComponentInParent<Marker>()->GetGameObject().GetName(), "A1");
    driver.Get("Root/A/A1").AddComponent<Recorder>();
    // The search upwards begins on the object itself, not on its parent.
    EXPECT_EQ(driver.Get("Root/A/A1").GetComponentInParent<Recorder>()->GetGameObject().GetName(), "A1");
    GameObject* deep = GameObject::Create("Deep", &driver.Get("Root/A/A1"));
    EXPECT_EQ(deep->GetComponentInParent<Marker>()->GetGameObject().GetName(), "A1");
    EXPECT_EQ(root->GetComponentInParent<Marker>(), nullptr);
    EXPECT_EQ(driver.Get("Root/B/B1").GetComponentInParent<Marker>(), nullptr);
    EXPECT_EQ(driver.Get("Root/B/B1").GetComponentInParent<Marker>(true)->GetGameObject().GetName(), "B1");
}

TEST_F(GameObjects, ActiveInHierarchyNeedsEveryAncestor)
{
    GameObject& b1 = driver.Get("Root/B/B1");
    EXPECT_TRUE(b1.ActiveSelf());
    EXPECT_FALSE(b1.ActiveInHierarchy());
    // B1 becomes active without a call of its own, because its state is worked out from its
    // ancestors.
    driver.Get("Root/B").SetActive(true);
    EXPECT_TRUE(b1.ActiveInHierarchy());
    root->SetActive(false);
    EXPECT_FALSE(b1.ActiveInHierarchy());
    EXPECT_EQ(b1.GetPath(), "Root/B/B1");
}

TEST_F(GameObjects, ReparentingAndSiblingOrder)
{
    GameObject& c = driver.Get("Root/C");
    c.SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), &c);
    // Moving C to the front pushes A from index 0 to 1.
    EXPECT_EQ(driver.Get("Root/A").GetSiblingIndex(), 1);
    c.SetAsLastSibling();
    EXPECT_EQ(c.GetSiblingIndex(), 2);

    // Moving an active object under an inactive parent disables it.
    c.AddComponent<Recorder>();
    // Drops whatever adding the recorder has written, so that only the effects of the moves are
    // compared.
    Calls().clear();
    c.SetParent(&driver.Get("Root/B"));
    EXPECT_EQ(Calls(), Strings{"C.OnDisable"});
    EXPECT_EQ(driver.Find("Root/B/C"), &c);
    // A null parent turns the object into a root, placed last. All its ancestors are active again,
    // so it is enabled; the earlier "C.OnDisable" is still in the list.
    c.SetParent(nullptr);
    EXPECT_EQ(Calls(), (Strings{"C.OnDisable", "C.OnEnable"}));
    EXPECT_EQ(engine::Scene::Instance().GetRootObjects().back(), &c);

    // A1 lies below Root, so this move would make a cycle.
    EXPECT_THROW(root->SetParent(&driver.Get("Root/A/A1")), std::invalid_argument);
    EXPECT_THROW(root->GetChild(7), std::out_of_range);
}

TEST_F(GameObjects, DestructionIsDeferredAndSafeInAnyOrder)
{
    GameObject& a = driver.Get("Root/A");
    GameObject& a1 = driver.Get("Root/A/A1");
    a1.AddComponent<Recorder>();
    // The child first, then its parent, then the child again: each destroyed once.
    GameObject::Destroy(&a1);
    GameObject::Destroy(&a);
    GameObject::Destroy(&a1);
    // The request shows at once, but the object can still be found until the next frame.
    EXPECT_TRUE(a1.IsDestroyRequested());
    EXPECT_NE(driver.Find("Root/A/A1"), nullptr);
    Calls().clear();
    // An object waiting for destruction still takes part in this frame, so Start, Update and
    // LateUpdate come before OnDisable. OnDestroy appears once, despite the repeated request and
    // the destroyed parent.
    driver.Step(1);
    EXPECT_EQ(driver.Find("Root/A"), nullptr);
    EXPECT_EQ(Calls(), (Strings{"A1.Start", "A1.Update", "A1.LateUpdate", "A1.OnDisable", "A1.OnDestroy"}));
}

TEST_F(GameObjects, DestroyFromOnDestroyAndComponentDestruction)
{
    GameObject& a = driver.Get("Root/A");
    GameObject& c = driver.Get("Root/C");
    a.AddComponent<ChainDestroyer>()->next = &c;
    c.AddComponent<Recorder>();
    Marker* marker = c.GetComponent<Marker>();
    // Destroys the component alone; its object C is only destroyed later, through A's OnDestroy.
    GameObject::Destroy(marker);
    GameObject::Destroy(&a);
    Calls().clear();
    // A's OnDestroy asks for C while the flush is running, and the same flush carries that out
    // too. Only B is left under Root.
    engine::Scene::Instance().FlushDestroyed();
    EXPECT_EQ(Calls(), (Strings{"A.OnDisable", "A.OnDestroy", "C.OnDisable", "C.OnDestroy"}));
    EXPECT_EQ(root->GetChildCount(), 1);
    // The layout rectangle cannot be taken from its object.
    EXPECT_THROW(GameObject::Destroy(&root->GetRectTransform()), std::invalid_argument);
}

TEST_F(GameObjects, DontDestroyOnLoadMakesARootThatSurvives)
{
    GameObject& a1 = driver.Get("Root/A/A1");
    // A1 is taken out from under A and becomes a root; otherwise it would go down with its
    // ancestors in the call below.
    GameObject::DontDestroyOnLoad(&a1);
    EXPECT_EQ(a1.GetParent(), nullptr);
    EXPECT_TRUE(a1.IsDontDestroyOnLoad());
    engine::Scene::Instance().DestroyLoadedObjects();
    EXPECT_EQ(engine::Scene::Instance().GetRootObjects(), std::vector<GameObject*>{&a1});
}

TEST_F(GameObjects, DestructionCallbacksCannotPullTheTreeAway)
{
    class Resetter : public Recorder {
    public:
        std::unique_ptr<engine::Component> Clone() const override
        {
            return std::make_unique<Resetter>(*this);
        }
        void OnDestroy() override
        {
            Record("OnDestroy");
            // Both calls arrive while the outer flush is still destroying A. The nested flush logs
            // no error, but the reset is refused with one, and the outer flush still goes on to C,
            // leaving only B.
            engine::Scene::Instance().FlushDestroyed();
            engine::Scene::Instance().Reset();
        }
    };
    engine::LogCapture log;
    driver.Get("Root/A").AddComponent<Resetter>();
    GameObject::Destroy(&driver.Get("Root/A"));
    GameObject::Destroy(&driver.Get("Root/C"));
    engine::Scene::Instance().FlushDestroyed();
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              Strings{"the scene cannot be reset during a frame or a destruction"});
    EXPECT_EQ(root->GetChildCount(), 1);
}

/*
 * Runs a small object tree through creation, activation, frames and destruction, and compares the
 * callbacks it gets with exact ordered lists. Recorder components append "<object>.<hook>" to the
 * list behind Calls(), so a missing, extra or misplaced call fails a comparison. The scene is a
 * singleton and the log is shared as well, so setup calls must be dropped with Calls().clear()
 * before the step under test, unless a test counts them in. Frames come from the fixture's driver
 * or straight from Scene::Step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Recorder.h"
#include "engine/driver/SceneDriver.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/NextFrame.h"
#include "engine/scene/Scene.h"
#include "engine/services/LogCapture.h"

using engine::GameObject;
using engine::Scene;
using engine_test::Calls;
using engine_test::Recorder;
using Strings = std::vector<std::string>;

namespace {

// Builds a subtree in one creation batch, as the screen-set loader does:
// Root { A { A1 }, B (inactive) { B1 } }, each with a Recorder.
GameObject* BuildTree()
{
    Scene& scene = Scene::Instance();
    scene.BeginCreation();
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root);
    GameObject::Create("A1", a);
    GameObject* b = GameObject::Create("B", root);
    GameObject::Create("B1", b);
    // B is switched off before the Recorders are attached, so neither B nor B1 has anything to
    // wake when the batch ends.
    b->SetActive(false);
    // GetChild(0) yields A1 and B1, whose pointers were not kept above.
    for (GameObject* object : {root, a, a->GetChild(0), b, b->GetChild(0)}) {
        object->AddComponent<Recorder>();
    }
    scene.EndCreation();
    scene.FinishCreation(*root);
    return root;
}

// A component that starts a routine in Start which records each resumption.
class RoutineRecorder : public Recorder {
public:
    // Each subclass needs its own Clone: the inherited one would copy only the Recorder part and
    // lose the overrides.
    std::unique_ptr<engine::Component> Clone() const override
    {
        return std::make_unique<RoutineRecorder>(*this);
    }
    void Start() override
    {
        Record("Start");
        // Started after the record, so "RoutineBegin" can only follow "Start" in the log.
        StartRoutine(Run());
    }
    engine::Routine Run()
    {
        Record("RoutineBegin");
        // The routine never ends by itself. Its first run stops at the co_await, so N frames give
        // N - 1 "RoutineStep" entries.
        for (;;) {
            co_await engine::NextFrame{};
            Record("RoutineStep");
        }
    }
};

// A component that activates another object from its Update.
class Activator : public Recorder {
public:
    // Not owned, and dereferenced without a check, so it must be set before the first frame.
    GameObject* target = nullptr;
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<Activator>(*this); }
    void Update() override
    {
        // Recorded first, so that the target's Awake and OnEnable appear after this Update in the
        // log.
        Record("Update");
        target->SetActive(true);
    }
};

// One row of the table: `act` gets the root of a newly built tree, and `expected` is the whole log
// afterwards. An `act` that needs preparation clears the log itself before its last step.
struct LifecycleCase {
    const char* name;
    std::function<void(GameObject& root)> act;
    Strings expected;
};

}  // namespace

class Lifecycle : public ::testing::Test {
protected:
    // The driver is a fixture member and is constructed before this runs, so anything recorded by
    // then is dropped too.
    void SetUp() override { Calls().clear(); }
    engine::SceneDriver driver;
};

TEST_F(Lifecycle, CreationOfActiveAndInactiveSubtrees)
{
    BuildTree();
    // Each object gets Awake and OnEnable as a pair before its child gets any call. B and B1 must
    // be absent.
    EXPECT_EQ(Calls(),
              (Strings{"Root.Awake", "Root.OnEnable", "A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable"}));
}

TEST_F(Lifecycle, CallOrderTable)
{
    const std::vector<LifecycleCase> cases = {
        {"activating an inactive subtree wakes it in hierarchy order",
         [](GameObject& root) { root.FindChild("B")->SetActive(true); },
         {"B.Awake", "B.OnEnable", "B1.Awake", "B1.OnEnable"}},
        {"deactivating a subtree disables the active part in hierarchy order",
         [](GameObject& root) { root.SetActive(false); },
         {"Root.OnDisable", "A.OnDisable", "A1.OnDisable"}},
        {"reactivation enables again without a second Awake",
         [](GameObject& root) {
             root.SetActive(false);
             // Drops the three OnDisable calls, leaving only what the reactivation causes.
             Calls().clear();
             root.SetActive(true);
         },
         {"Root.OnEnable", "A.OnEnable", "A1.OnEnable"}},
        {"an inactive child stays asleep while its parent toggles",
         [](GameObject& root) {
             root.FindChild("A")->SetActive(false);
             root.FindChild("A")->SetActive(true);
         },
         {"A.OnDisable", "A1.OnDisable", "A.OnEnable", "A1.OnEnable"}},
        {"activating a child under an inactive parent calls nothing",
         [](GameObject& root) {
             root.SetActive(false);
             // Drops the OnDisable calls of Root, A and A1, so the empty expected list speaks for
             // B alone.
             Calls().clear();
             root.FindChild("B")->SetActive(true);
         },
         {}},
        {"a component added at run time wakes at once",
         [](GameObject& root) { root.FindChild("A")->AddComponent<Recorder>(); },
         {"A.Awake", "A.OnEnable"}},
        {"a component added to an inactive object waits for its activation",
         [](GameObject& root) {
             GameObject* b = root.FindChild("B");
             // BuildTree already gave B one Recorder, so B now has two. The expected list shows
             // that each component gets its Awake and OnEnable together, not both Awakes first.
             b->AddComponent<Recorder>();
             // Keeps B1 out of the log when B is activated.
             b->GetChild(0)->SetActive(false);
             b->SetActive(true);
         },
         {"B.Awake", "B.OnEnable", "B.Awake", "B.OnEnable"}},
        {"the first frame starts every component before any Update, then LateUpdate",
         [](GameObject&) { Scene::Instance().Step(0.1f); },
         {"Root.Start", "A.Start", "A1.Start", "Root.Update", "A.Update", "A1.Update", "Root.LateUpdate",
          "A.LateUpdate", "A1.LateUpdate"}},
        {"destruction at the end of the frame: OnDisable, then OnDestroy",
         [](GameObject& root) {
             GameObject::Destroy(root.FindChild("A"));
             // No frame runs in this case, so the pending destruction is carried out by hand.
             Scene::Instance().FlushDestroyed();
         },
         {"A.OnDisable", "A1.OnDisable", "A.OnDestroy", "A1.OnDestroy"}},
        {"an object that never woke is destroyed without OnDestroy",
         [](GameObject& root) {
             GameObject::Destroy(root.FindChild("B"));
             Scene::Instance().FlushDestroyed();
         },
         {}},
    };
    for (const LifecycleCase& c : cases) {
        // The order matters: the reset removes the previous case's tree, and the log is cleared
        // only after the build, so that neither leaves calls in this case's result.
        Scene::Instance().Reset();
        GameObject* root = BuildTree();
        Calls().clear();
        c.act(*root);
        EXPECT_EQ(Calls(), c.expected) << c.name;
    }
}

TEST_F(Lifecycle, ComponentEnabledDuringUpdateStartsNextFrameBeforeItsUpdate)
{
    GameObject* later = GameObject::Create("Later");
    // Deactivated before it has a component, so the Recorder stays asleep until First's Update.
    later->SetActive(false);
    later->AddComponent<Recorder>();
    GameObject* first = GameObject::Create("First");
    first->AddComponent<Activator>()->target = later;
    Calls().clear();
    driver.Step(2);
    // In frame 1 Later wakes during First.Update but gets no Start, Update or LateUpdate. In frame
    // 2 its Start precedes all Updates. First still updates before Later although Later was
    // created first, so creation order does not decide here.
    EXPECT_EQ(Calls(), (Strings{"First.Start", "First.Update", "Later.Awake", "Later.OnEnable",
                                "First.LateUpdate", "Later.Start", "First.Update", "Later.Update",
                                "First.LateUpdate", "Later.LateUpdate"}));
}

TEST_F(Lifecycle, AnObjectDestroyedInACallbackFinishesItsFrame)
{
    struct Destroyer : Recorder {
        GameObject* target = nullptr;
        std::unique_ptr<engine::Component> Clone() const override
        {
            return std::make_unique<Destroyer>(*this);
        }
        void Update() override
        {
            Record("Update");
            // Destroy only schedules the removal: the target still gets its LateUpdate in this
            // frame.
            GameObject::Destroy(target);
        }
    };
    // Doomed is made first, so its Update has run when First destroys it; its LateUpdate is to come.
    GameObject* doomed = GameObject::Create("Doomed");
    doomed->AddComponent<Recorder>();
    GameObject* first = GameObject::Create("First");
    first->AddComponent<Destroyer>()->target = doomed;
    Calls().clear();
    // One frame only, because Update would pass the pointer of an object already gone in a second
    // one.
    driver.Step();
    EXPECT_EQ(Calls(),
              (Strings{"Doomed.Start", "First.Start", "Doomed.Update", "First.Update", "Doomed.LateUpdate",
                       "First.LateUpdate", "Doomed.OnDisable", "Doomed.OnDestroy"}));
    EXPECT_EQ(driver.Find("Doomed"), nullptr);
}

TEST_F(Lifecycle, RoutinesRunAfterUpdateAndBeforeLateUpdate)
{
    GameObject::Create("R")->AddComponent<RoutineRecorder>();
    Calls().clear();
    driver.Step(2);
    // Frame 1 runs the routine up to its first wait, before Update. Frame 2 resumes it between
    // Update and LateUpdate.
    EXPECT_EQ(Calls(), (Strings{"R.Start", "R.RoutineBegin", "R.Update", "R.LateUpdate", "R.Update",
                                "R.RoutineStep", "R.LateUpdate"}));
}

TEST_F(Lifecycle, ApplicationLoadEntryRunsOnceBeforeTheFirstStart)
{
    // Load entries are static, so those left by other tests are cleared here, and this test's own
    // entry is cleared after the frames.
    engine::Application::ClearLoadEntries();
    engine::Application::AddLoadEntry([] { Calls().push_back("load entry"); });
    BuildTree();
    driver.Step(2);
    engine::Application::ClearLoadEntries();
    // Stops the test before the indexing below could run past the end.
    ASSERT_GE(Calls().size(), 8u);
    // The log was not cleared after BuildTree, whose six wake calls take places 0 to 5. The entry
    // is therefore at 6 and the first Start at 7.
    EXPECT_EQ(Calls()[6], "load entry");
    EXPECT_EQ(Calls()[7], "Root.Start");
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "load entry"), 1);
}

TEST_F(Lifecycle, ExceptionsInCallbacksAreLoggedAndTheFrameGoesOn)
{
    class Thrower : public Recorder {
    public:
        std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<Thrower>(*this); }
        // Throws without recording, so "T.Update" is missing from the expected calls.
        void Update() override { throw std::runtime_error("bad row in table"); }
    };
    // Must exist before the frame that logs the error.
    engine::LogCapture log;
    GameObject::Create("T")->AddComponent<Thrower>();
    GameObject::Create("U")->AddComponent<Recorder>();
    Calls().clear();
    driver.Step(1);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), Strings{"bad row in table"});
    // U still updates after T's exception, and T itself still gets its LateUpdate.
    EXPECT_EQ(Calls(), (Strings{"T.Start", "U.Start", "U.Update", "T.LateUpdate", "U.LateUpdate"}));
}

TEST_F(Lifecycle, FramesAndResetsCannotNestInsideAFrame)
{
    class Nester : public Recorder {
    public:
        std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<Nester>(*this); }
        // Both hooks try what a running frame must refuse, and each attempt leaves one error, in
        // hook order.
        void Update() override { Scene::Instance().Step(0.1f); }
        void LateUpdate() override { Scene::Instance().Reset(); }
    };
    engine::LogCapture log;
    GameObject::Create("N")->AddComponent<Nester>();
    driver.Step(1);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              (Strings{"a frame cannot be run from inside a frame",
                       "the scene cannot be reset during a frame or a destruction"}));
    // The refused inner Step is not counted, and the refused Reset leaves N in the scene.
    EXPECT_EQ(driver.FrameCount(), 1);
    EXPECT_NE(driver.Find("N"), nullptr);
}

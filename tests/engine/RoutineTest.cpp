/*
 * Checks when routines run, wait, stop and fail, by having them write down the frame of each step.
 * Runner's routines append to one shared list, the fixture empties that list and makes a fresh
 * object, and the tests start routines, step the driver and compare the whole list. The expected
 * texts rely on frame numbers starting at 0 for each test and on frames of 0.25 s. Error logs and
 * the scene's next wake time are checked the same way, from outside the routines.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Recorder.h"
#include "engine/driver/SceneDriver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/NextFrame.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/WaitForSeconds.h"
#include "engine/scene/WaitUntil.h"
#include "engine/services/LogCapture.h"

using engine::GameObject;
using engine::Routine;
using Strings = std::vector<std::string>;

namespace {

// A component whose routines write "<label>@<frame>" into a shared list.
class Runner : public engine::Component {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<Runner>(*this); }

    // One list for all runners keeps the order of steps across components and outlives a destroyed
    // runner. It therefore also outlives a test, and has to be cleared before the next one.
    static Strings& Steps()
    {
        static Strings steps;
        return steps;
    }
    static void Mark(const std::string& label)
    {
        Steps().push_back(label + "@" + std::to_string(engine::Time::FrameCount()));
    }

    Routine Frames(int count)
    {
        // Comes before the first wait, so it is recorded inside StartRoutine, in the frame of the
        // call.
        Mark("begin");
        for (int i = 0; i < count; ++i) {
            co_await engine::NextFrame{};
            Mark("frame");
        }
        Mark("end");
    }
    Routine Until(const bool& flag)
    {
        // The flag is held by reference all the way, so each check sees the caller's current
        // value. The caller's variable must outlive the wait.
        co_await engine::WaitUntil([&flag] { return flag; });
        Mark("ready");
    }
    Routine Seconds(double seconds)
    {
        co_await engine::WaitForSeconds(seconds);
        Mark("elapsed");
    }
    Routine Throws()
    {
        // Puts the throw into a later frame, when the driver resumes the routine and not the
        // caller of StartRoutine.
        co_await engine::NextFrame{};
        throw std::runtime_error("routine failed");
    }
    Routine DisablesItself()
    {
        co_await engine::NextFrame{};
        // Deactivating the object does not cut the routine off in the middle: it runs on to its
        // next wait, so "after disable" is recorded, and is not resumed from there.
        GetGameObject().SetActive(false);
        Mark("after disable");
        co_await engine::NextFrame{};
        Mark("never");
    }
};

}  // namespace

class Routines : public ::testing::Test {
protected:
    // Also called by hand for each case of StopWithTheirComponent, so it must leave no steps
    // behind and replace both pointers.
    void SetUp() override
    {
        Runner::Steps().clear();
        object = GameObject::Create("Runner");
        runner = object->AddComponent<Runner>();
    }
    engine::SceneDriver driver{0.25f};
    GameObject* object = nullptr;
    Runner* runner = nullptr;
};

TEST_F(Routines, RunAtOnceThenOncePerFrameUntilTheyReturn)
{
    const int id = runner->StartRoutine(runner->Frames(2));
    EXPECT_TRUE(runner->IsRoutineRunning(id));
    // Two more frames than the routine needs, to show that nothing follows its end. The end falls
    // in frame 2 because the routine returns right after its last wait, without taking another
    // frame.
    driver.Step(4);
    EXPECT_EQ(Runner::Steps(), (Strings{"begin@0", "frame@1", "frame@2", "end@2"}));
    EXPECT_FALSE(runner->IsRoutineRunning(id));
}

TEST_F(Routines, RoutineThatNeverWaitsFinishesInsideStartRoutine)
{
    // An id of 0 means there is nothing left to track; a start refused on an inactive object
    // returns the same value.
    EXPECT_EQ(runner->StartRoutine(runner->Frames(0)), 0);
    EXPECT_EQ(Runner::Steps(), (Strings{"begin@0", "end@0"}));
}

TEST_F(Routines, WaitUntilChecksEveryFrameAndWaitForSecondsCountsFrameTime)
{
    bool ready = false;
    runner->StartRoutine(runner->Until(ready));
    runner->StartRoutine(runner->Seconds(0.6));
    driver.Step(2);
    // Set between frames 2 and 3, so the check in frame 3 is the first to see it.
    ready = true;
    driver.Step(2);
    // 0.25 s frames: 0.75 s have passed at frame 3.
    EXPECT_EQ(Runner::Steps(), (Strings{"ready@3", "elapsed@3"}));
}

TEST_F(Routines, StopWithTheirComponent)
{
    struct StopCase {
        const char* name;
        std::function<void()> stop;
        Strings expected;
    };
    // Destruction takes effect at the end of the frame, so a destroyed component's routine
    // still has that frame.
    const std::vector<StopCase> cases = {
        {"object deactivated", [this] { object->SetActive(false); }, {"begin@0", "frame@1"}},
        {"parent deactivated",
         [this] {
             GameObject* parent = GameObject::Create("Parent");
             object->SetParent(parent);
             // The object's own active flag is untouched here; its routines stop because an
             // ancestor is inactive.
             parent->SetActive(false);
         },
         {"begin@0", "frame@1"}},
        {"stopped", [this] { runner->StopAllRoutines(); }, {"begin@0", "frame@1"}},
        {"component destroyed", [this] { GameObject::Destroy(runner); }, {"begin@0", "frame@1", "frame@2"}},
        {"object destroyed", [this] { GameObject::Destroy(object); }, {"begin@0", "frame@1", "frame@2"}},
    };
    for (const StopCase& c : cases) {
        // The test framework runs SetUp once per test, not per case. The scene is reset first,
        // since SetUp creates its object in it, and each case again expects to begin at frame 0.
        engine::Scene::Instance().Reset();
        SetUp();
        // Ten frames are more than the four stepped below, so a list that ends early was ended by
        // the stop and not by the routine returning.
        runner->StartRoutine(runner->Frames(10));
        driver.Step(1);
        c.stop();
        driver.Step(3);
        EXPECT_EQ(Runner::Steps(), c.expected) << c.name;
    }
}

TEST_F(Routines, ReactivationDoesNotRestartStoppedRoutines)
{
    runner->StartRoutine(runner->Frames(10));
    object->SetActive(false);
    object->SetActive(true);
    driver.Step(2);
    EXPECT_EQ(Runner::Steps(), Strings{"begin@0"});
}

TEST_F(Routines, ARoutineMayDeactivateItsOwnObject)
{
    runner->StartRoutine(runner->DisablesItself());
    driver.Step(3);
    EXPECT_EQ(Runner::Steps(), Strings{"after disable@1"});
    EXPECT_FALSE(object->ActiveSelf());
}

TEST_F(Routines, AnExceptionEndsTheRoutineAndIsLogged)
{
    engine::LogCapture log;
    runner->StartRoutine(runner->Throws());
    // Started after the failing routine on the same component, to show that the exception ends
    // only the routine that threw it.
    runner->StartRoutine(runner->Frames(2));
    driver.Step(3);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), Strings{"routine failed"});
    EXPECT_EQ(Runner::Steps(), (Strings{"begin@0", "frame@1", "frame@2", "end@2"}));
}

TEST_F(Routines, StartingOnAnInactiveObjectLogsAndStartsNothingWhileTheOthersStart)
{
    // Rows rebound in a loop, the middle one inactive.
    GameObject* rows = GameObject::Create("Rows");
    std::vector<Runner*> runners;
    for (const char* name : {"A", "B", "C"}) {
        runners.push_back(GameObject::Create(name, rows)->AddComponent<Runner>());
    }
    runners[1]->GetGameObject().SetActive(false);
    engine::LogCapture log;
    std::vector<int> ids;
    for (Runner* row : runners) {
        ids.push_back(row->StartRoutine(row->Frames(1)));
    }
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              Strings{"a routine cannot start on an inactive object (Rows/B)"});
    EXPECT_NE(ids[0], 0);
    EXPECT_EQ(ids[1], 0);
    EXPECT_NE(ids[2], 0);
    driver.Step();
    // Row B adds no "begin": calling Frames only creates the routine, and its body first runs when
    // StartRoutine accepts it. In frame 1 each row runs to its end before the next one is resumed.
    EXPECT_EQ(Runner::Steps(), (Strings{"begin@0", "begin@0", "frame@1", "end@1", "frame@1", "end@1"}));
    // Activated later, the row has nothing running from the refused start.
    runners[1]->GetGameObject().SetActive(true);
    EXPECT_FALSE(runners[1]->IsRoutineRunning(ids[1]));
}

TEST_F(Routines, TheSceneTellsWhenTheNextRoutineIsDue)
{
    engine::Scene& scene = engine::Scene::Instance();
    EXPECT_FALSE(scene.NextWake().has_value());  // nothing running: no frame needed
    const int timed = runner->StartRoutine(runner->Seconds(1.0));
    ASSERT_TRUE(scene.NextWake().has_value());
    EXPECT_DOUBLE_EQ(*scene.NextWake(), 1.0);  // game time when the wait ends
    bool flag = false;
    const int polled = runner->StartRoutine(runner->Until(flag));
    // The earliest of the running waits decides, so the polled routine hides the timed one until
    // it is stopped.
    EXPECT_DOUBLE_EQ(*scene.NextWake(), 0.0);  // a condition is checked every frame
    runner->StopRoutine(polled);
    driver.Step();
    // Still 1.0 after a frame of 0.25 s: the value is a point in game time, not the time left.
    EXPECT_DOUBLE_EQ(*scene.NextWake(), 1.0);
    // Five frames in all bring game time to 1.25, past the end of the wait.
    driver.Step(4);
    EXPECT_FALSE(runner->IsRoutineRunning(timed));
    EXPECT_FALSE(scene.NextWake().has_value());
}

/*
 * Plays short driver scripts against a small layout held in memory and checks three results: the
 * status, the printed text and the error text. Play feeds a script to the driver, which prints
 * into one string stream, reports errors into another and asks for frames through a callback that
 * counts them, steps the engine and then runs an optional hook. The world fixture uses that hook
 * to let a change made on another thread reach the scene between frames. A table of bad lines then
 * pins the exact error message for each way a line can be refused.
 */
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/ScriptDriver.h"
#include "engine/driver/SceneDriver.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"
#include "engine/text/FixedFont.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetComponents.h"

namespace {

// Two panels, each with a button named OK (one panel hidden), a label, an input and a toggle.
constexpr const char* kLayout = R"({ "objects": [ { "name": "Canvas",
  "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
  "children": [
    { "name": "Shown", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1] }, "children": [
      { "name": "OK", "rect": { "sizeDelta": [100, 40] },
        "components": [ { "type": "Image" }, { "type": "Button" } ] },
      { "name": "Title", "rect": { "sizeDelta": [300, 40], "anchoredPosition": [0, 200] },
        "components": [ { "type": "Text", "settings": { "text": "第一行\n第二行" } } ] },
      { "name": "Field", "rect": { "sizeDelta": [300, 40], "anchoredPosition": [0, -200] },
        "components": [ { "type": "Image" }, { "type": "InputField", "settings": { "characterLimit": 4 } } ] },
      { "name": "Switch", "rect": { "sizeDelta": [40, 40], "anchoredPosition": [0, -300] },
        "components": [ { "type": "Image" }, { "type": "Toggle", "settings": { "isOn": true } } ] }
    ] },
    { "name": "Hidden", "active": false, "children": [
      { "name": "OK", "rect": { "sizeDelta": [100, 40] },
        "components": [ { "type": "Image" }, { "type": "Button" } ] },
      { "name": "Only" }
    ] }
  ] } ] })";

// The driver is declared last because it is built from printedStream and its frame callback uses
// the engine, the counter and the hook. Members are constructed in declaration order and destroyed
// in reverse, so everything it uses exists for its whole life.
class ScriptDriverTest : public testing::Test {
protected:
    void SetUp() override
    {
        engine::Font::SetDefault(std::make_shared<engine::FixedFont>());
        engine::Screen::SetSize(720, 1280);
        // Registration comes before LoadText because the layout names its components by type
        // string.
        engine::WidgetComponents::Register(engine::ComponentRegistry::Instance());
        engine.LoadText(kLayout);
    }
    // The default font is shared by the whole process, so it is reset here to keep it from leaking
    // into the next test.
    void TearDown() override { engine::Font::SetDefault(nullptr); }

    // Plays `script`; its status, what it printed in `printed`, its errors in `errors`.
    int Play(const std::string& script)
    {
        std::istringstream in(script);
        // The name given here is the prefix of each error line. Neither stream is emptied between
        // calls, so a test that plays twice sees the text of both runs added together.
        return driver.Run(in, "test.txt", errorStream);
    }
    std::string Printed() const { return printedStream.str(); }
    std::string Errors() const { return errorStream.str(); }

    engine::SceneDriver engine;
    std::ostringstream printedStream;
    std::ostringstream errorStream;
    int frames = 0;
    // Runs after each frame the driver steps, when set.
    std::function<void()> stepHook;
    ScriptDriver driver{printedStream,
                        [this](int n) {
                            // Frames are stepped one at a time rather than with a single Step(n),
                            // so that the hook gets its turn after each of them.
                            for (int i = 0; i < n; ++i) {
                                ++frames;
                                engine.Step(1);
                                if (stepHook) {
                                    stepHook();
                                }
                            }
                        },
                        1.0f / 60.0f};
};

TEST_F(ScriptDriverTest, TrailingPathsResolveAmongTheActiveObjectsFirst)
{
    // Both panels have an object whose path ends in OK. The one under Hidden is inactive through
    // its parent, so the short name leads to the shown one.
    EXPECT_EQ(driver.Resolve("OK").GetPath(), "Canvas/Shown/OK");
    // One more name in the path leaves a single match, and that is found although it is inactive.
    EXPECT_EQ(driver.Resolve("Hidden/OK").GetPath(), "Canvas/Hidden/OK");
    EXPECT_EQ(driver.Resolve("Canvas/Hidden/OK").GetPath(), "Canvas/Hidden/OK");
    // Only inactive objects carry this name: the one of them is taken.
    EXPECT_EQ(driver.Resolve("Only").GetPath(), "Canvas/Hidden/Only");
    // A trailing part is whole names, not the end of one.
    EXPECT_THROW(driver.Resolve("K"), ScriptDriver::Failure);
}

TEST_F(ScriptDriverTest, PrintDescribesEachKindOfObjectOnOneLine)
{
    // The field's character limit is 4, so of the six characters typed only the first four are
    // printed. The label's line break comes out as a backslash and an n, which keeps each print on
    // one line.
    ASSERT_EQ(
        Play("print Title\nprint Switch\nprint Shown\nprint Hidden\ntype Field 青云直上九霄\nprint Field\n"),
        0)
        << Errors();
    EXPECT_EQ(Printed(), "第一行\\n第二行\non\nactive\ninactive\n青云直上\n");
}

TEST_F(ScriptDriverTest, TypeReplacesTheTextAndAnEmptyTypeEmptiesTheField)
{
    // Text set beforehand shows that type replaces the content instead of adding to it.
    engine.Get<engine::InputField>("Canvas/Shown/Field").SetText("旧");
    // What follows the path is taken as the text, inner space included. Without any text the field
    // becomes empty, so the second print gives a blank line.
    ASSERT_EQ(Play("type Field 李 白\nprint Field\ntype Field\nprint Field\n"), 0) << Errors();
    EXPECT_EQ(Printed(), "李 白\n\n");
}

TEST_F(ScriptDriverTest, WaitAndHoldPassGameTimeInWholeFrames)
{
    ASSERT_EQ(Play("wait 0.5\nframes 3\nhold OK 0.1\nwait 0\n"), 0) << Errors();
    // At 60 frames a second, wait 0.5 takes 30 frames, frames 3 takes 3 and hold 0.1 takes 6. The
    // wait of 0 adds none, so the sum is 39.
    EXPECT_EQ(frames, 30 + 3 + 6);
}

TEST_F(ScriptDriverTest, SleepLetsRealTimePassWhileFramesRun)
{
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Play("sleep 0.2\n"), 0) << Errors();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    // How many frames fit into the real time depends on the machine, so only their presence is
    // checked.
    EXPECT_GT(frames, 0);
}

// What the world answers in its own time: a thread that, after a while, has a frame change the
// title, as a finished download would.
class ScriptDriverWorldTest : public ScriptDriverTest {
protected:
    void SetUp() override
    {
        ScriptDriverTest::SetUp();
        driver.AddCommand("answer-later",
                          {0, 0, false, "answer-later", [this](const ScriptDriver::Arguments&) {
                               // The command returns at once and the script moves on while the
                               // thread sleeps. Use it once per test: assigning to a std::thread
                               // that is still joinable ends the program.
                               world = std::thread([this] {
                                   std::this_thread::sleep_for(std::chrono::milliseconds(150));
                                   // The thread touches nothing but this atomic flag. The label is
                                   // changed by the hook, on the thread that steps the engine, so
                                   // the scene is never used from two threads at once.
                                   answered = true;
                               });
                           }});
        stepHook = [this] {
            if (answered) {
                engine.Get<engine::Text>("Canvas/Shown/Title").SetText("更新完成");
            }
        };
    }
    void TearDown() override
    {
        // A test that never plays answer-later leaves an empty thread, which must not be joined. A
        // started one must be joined before the fixture goes away, because it writes to a member
        // and destroying a joinable std::thread ends the program.
        if (world.joinable()) {
            world.join();
        }
        ScriptDriverTest::TearDown();
    }

    std::thread world;
    std::atomic<bool> answered{false};
};

TEST_F(ScriptDriverWorldTest, UntilWaitsForTheWorldAndGoesOnOnceTheTextShows)
{
    // The answer comes after about 150 ms, far inside the limit of 10 seconds. Part of the text is
    // enough: the title becomes 更新完成 and the script asks for 完成.
    ASSERT_EQ(Play("answer-later\nuntil Title 完成 10\nprint Title\n"), 0) << Errors();
    EXPECT_TRUE(answered);
    EXPECT_EQ(Printed(), "更新完成\n");
}

TEST_F(ScriptDriverWorldTest, UntilPastItsLimitStopsTheScriptWithItsLine)
{
    EXPECT_EQ(Play("frames 1\nuntil Title 完成 0.05\nprint Title\n"), 1);
    EXPECT_EQ(Errors(),
              "test.txt:2: Title did not show \"完成\" within 0.05 s (it shows \"第一行\\n第二行\")\n");
    EXPECT_EQ(Printed(), "");
}

TEST_F(ScriptDriverTest, UntilComparesStatesWhole)
{
    // "inactive" holds "active", but a state is shown only when it is the one asked for.
    EXPECT_EQ(Play("until Hidden active 0.05\n"), 1);
    // Both states hold from the start, as the layout has the panel inactive and the toggle on, so
    // neither wait needs its full second.
    ASSERT_EQ(Play("until Hidden inactive 1\nuntil Switch on 1\n"), 0) << Errors();
}

TEST_F(ScriptDriverTest, AFolderOrAStreamWithoutLinesIsNoScript)
{
    EXPECT_EQ(driver.RunFile(LOTUS_SOURCE_DIR, errorStream), 1);
    EXPECT_EQ(Errors(), std::string(LOTUS_SOURCE_DIR) + ": a folder, not a script\n");
    // Emptied so that the next exact comparison does not also see the folder's message.
    errorStream.str("");
    // /dev/zero is read as far as one line may go, then refused.
    EXPECT_EQ(driver.RunFile("/dev/zero", errorStream), 1);
    // The device delivers zero bytes without end and never a line break, so without a bound on the
    // line length this read would not finish.
    EXPECT_EQ(Errors(), "/dev/zero:1: a line longer than 65536 bytes\n");
}

// The name becomes the suffix of the test's name, so it has to be unique and made of letters,
// digits or underscores. The error is the complete expected output, not a part of it.
struct BadLine {
    const char* name;
    const char* script;
    const char* error;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// BadLine. Failures then show the case name instead of the struct's raw bytes.
void PrintTo(const BadLine& line, std::ostream* out)
{
    *out << line.name;
}

class ScriptDriverErrors : public ScriptDriverTest, public testing::WithParamInterface<BadLine> {};

TEST_P(ScriptDriverErrors, StopTheScriptWithTheLineNumber)
{
    EXPECT_EQ(Play(GetParam().script), 1);
    EXPECT_EQ(Errors(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptDriverErrors,
    testing::Values(
        BadLine{"UnknownCommand", "# comment\n\njump OK\n", "test.txt:3: unknown command jump\n"},
        BadLine{"NoObject", "click Nowhere\n", "test.txt:1: no object at Nowhere\n"},
        BadLine{"HiddenObject", "click Hidden/OK\n", "test.txt:1: Canvas/Hidden/OK is not showing\n"},
        BadLine{"ClickWithoutPath", "frames 1\nclick\n", "test.txt:2: usage: click PATH\n"},
        BadLine{"ClickWithTwoWords", "click OK extra\n", "test.txt:1: usage: click PATH\n"},
        BadLine{"SecondsInWords", "wait soon\n", "test.txt:1: bad seconds soon\n"},
        BadLine{"NegativeSeconds", "wait -1\n", "test.txt:1: bad seconds -1\n"},
        BadLine{"FractionalFrames", "frames 1.5\n", "test.txt:1: bad frame count 1.5\n"},
        // Numbers past what a command can run are refused before they are cast to a count.
        BadLine{"FramesPastTheLimit", "frames 3e9\n", "test.txt:1: bad frame count 3e9 (at most 1e+06)\n"},
        BadLine{"FramesOfTheLargestInt", "frames 2147483647\n",
                "test.txt:1: bad frame count 2147483647 (at most 1e+06)\n"},
        BadLine{"WaitPastTheLimit", "wait 1e300\n", "test.txt:1: bad seconds 1e300 (at most 16666.7)\n"},
        BadLine{"HoldPastTheLimit", "hold OK 1e300\n", "test.txt:1: bad seconds 1e300 (at most 16666.7)\n"},
        BadLine{"SleepPastTheLimit", "sleep 1e9\n", "test.txt:1: bad seconds 1e9 (at most 16666.7)\n"},
        BadLine{"TapPastTheScreen", "tap OK 1e300 0\n", "test.txt:1: bad distance 1e300 (at most 100000)\n"},
        BadLine{"TapWithOneOffset", "tap OK 3\n", "test.txt:1: usage: tap PATH [DX DY]\n"},
        BadLine{"TypeIntoALabel", "type Title 字\n", "test.txt:1: Canvas/Shown/Title is no input field\n"},
        BadLine{"UntilSecondsInWords", "until Title 第一行 soon\n", "test.txt:1: bad seconds soon\n"},
        BadLine{"UntilWithoutText", "until Title 5\n", "test.txt:1: usage: until PATH TEXT SECONDS\n"},
        BadLine{"SleepInWords", "sleep awhile\n", "test.txt:1: bad seconds awhile\n"},
        BadLine{"PlayToEndWithoutTheMainScreen", "play-to-end\n",
                "test.txt:1: play-to-end needs the main screen showing\n"},
        BadLine{"LinkNotShown", "click-link Title evt:3\n",
                "test.txt:1: no link evt:3 shows at Canvas/Shown/Title\n"}),
    [](const testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

}  // namespace

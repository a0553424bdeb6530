#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "GameScreensFixture.h"
#include "XvfbDisplay.h"
#include "engine/input/EventSystem.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/ui/Toggle.h"
#include "events/OptionLinks.h"
#include "role/ChatMsg.h"
#include "screens/GameMain.h"
#include "screens/GameMainChatListPanel.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds of processor time this process has used.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The game in a real window on a private X display, driven by real X input (the XTest
// extension moves the server's pointer and presses its buttons and keys, as a mouse would) while
// the window runs its own on-demand loop: it sleeps until input comes or something waits on
// time. What matters is what happens while no input comes at all.
class WindowRealInput : public GameScreensFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Started()) << "Xvfb did not start (scripts/setup-deps installs it)";
        GameScreensFixture::SetUp();
        x = XOpenDisplay(display.Name().c_str());
        ASSERT_NE(x, nullptr);
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        ASSERT_TRUE(XTestQueryExtension(x, &event, &error, &major, &minor)) << "no XTest on the display";
        engine::SdlWindow::Options options;
        options.reference = {720, 1280};
        options.width = 360;
        options.height = 640;
        window = std::make_unique<engine::SdlWindow>(options);
        StartGame();
        Live(0.3);
    }
    void TearDown() override
    {
        window.reset();
        if (x != nullptr) {
            XCloseDisplay(x);
        }
        GameScreensFixture::TearDown();
    }

    // Runs the window's own loop for `seconds` of real time, or until `done` holds.
    double Live(double seconds, const std::function<bool()>& done = nullptr)
    {
        const Clock::time_point start = Clock::now();
        double passed = 0.0;
        while (passed < seconds && !(done && done())) {
            window->RunOnce(20);
            passed = std::chrono::duration<double>(Clock::now() - start).count();
        }
        return passed;
    }
    // The server's pointer to a layout point of the window.
    void MoveTo(engine::Vector2 layoutPoint)
    {
        int left = 0;
        int top = 0;
        SDL_GetWindowPosition(window->Window(), &left, &top);
        const engine::Vector2 at = window->ToWindowPoint(layoutPoint);
        XTestFakeMotionEvent(x, -1, left + static_cast<int>(at.x), top + static_cast<int>(at.y), CurrentTime);
        XFlush(x);
        Live(0.05);
    }
    void Button(bool down)
    {
        XTestFakeButtonEvent(x, 1, down ? True : False, CurrentTime);
        XFlush(x);
        Live(0.05);
    }
    void Click(const std::string& path)
    {
        MoveTo(ScriptDriver::CentreOf(At(path)));
        Button(true);
        Button(false);
        Live(0.1);
    }
    // A press and release of the key `keysym` on the server's keyboard (the window under the
    // pointer takes it).
    void Key(KeySym keysym)
    {
        const KeyCode code = XKeysymToKeycode(x, keysym);
        XTestFakeKeyEvent(x, code, True, CurrentTime);
        XTestFakeKeyEvent(x, code, False, CurrentTime);
        XFlush(x);
        Live(0.1);
    }
    bool TipShows() { return At("Tip").ActiveSelf(); }

    engine_test::XvfbDisplay display;
    Display* x = nullptr;
    std::unique_ptr<engine::SdlWindow> window;
};

}  // namespace

TEST_F(WindowRealInput, TimePassesWithoutInputAndTheIdleWindowSleeps)
{
    ASSERT_TRUE(Shows("GameStart"));
    Click("StartButton");
    ASSERT_TRUE(Shows("GameCreateRole"));

    // A refusal's tip fades out in two seconds while nothing is touched.
    Click("NextButton");
    ASSERT_TRUE(TipShows()) << "no refusal for empty names";
    const long framesBefore = window->FramesDrawn();
    const double faded = Live(5.0, [this] { return !TipShows(); });
    EXPECT_FALSE(TipShows());
    EXPECT_GT(faded, 1.5);
    EXPECT_LT(faded, 3.5);
    EXPECT_GT(window->FramesDrawn() - framesBefore, 30) << "the fade ran frame by frame";

    Click("RandomNameButton");
    Click("NextButton");
    ASSERT_TRUE(Shows("GameInitAttribute"));

    // Holding + for a second: the click and the repeats at 0.5 s and then every 0.1 s place 7.
    MoveTo(ScriptDriver::CentreOf(At("Attr2/Plus")));
    const int pointsBefore = Data().roleAttr.lastPointCount;
    Button(true);
    Live(1.0 - 0.05);
    Button(false);
    const int placed = pointsBefore - Data().roleAttr.lastPointCount;
    EXPECT_GE(placed, 5);
    EXPECT_LE(placed, 8);
    RecordProperty("held_points", placed);

    Click("NextButton");
    ASSERT_TRUE(Shows("GameMain"));

    // Auto-advance plays years with the mouse still.
    Click("AutoAdvance");
    const int ageBefore = Data().age;
    Live(3.0, [this] { return Shows("GameOver"); });
    EXPECT_GE(Data().age - ageBefore, 3) << "auto-advance did not play on without input";
    RecordProperty("years_played", Data().age - ageBefore);
    if (At<engine::Toggle>("AutoAdvance").IsOn()) {
        Click("AutoAdvance");
    }

    // Idle: once the last fade and height checks are over, no frame and no processor time.
    Live(2.5);
    const long settled = window->FramesDrawn();
    const double cpuBefore = CpuSeconds();
    const double idle = Live(3.0);
    const double cpu = CpuSeconds() - cpuBefore;
    EXPECT_LE(window->FramesDrawn() - settled, 1);
    EXPECT_LT(cpu, 0.01 * idle) << cpu << " s of processor time in " << idle << " s idle";
    RecordProperty("idle_cpu_ms", static_cast<int>(cpu * 1000));
}

TEST_F(WindowRealInput, TabReachesTheOpenOptionsAndEnterChoosesTheFocusedOne)
{
    Click("StartButton");
    Click("RandomNameButton");
    Click("NextButton");
    Click("NextButton");
    ASSERT_TRUE(Shows("GameMain"));
    GameMain& main = At<GameMain>("Canvas/GameMain");
    auto& log = At<GameMainChatListPanel>("ChatList/Viewport/Content");
    for (int i = 0; i < 300 && !main.HasOpenOptions() && !Shows("GameOver"); ++i) {
        Key(XK_space);
    }
    ASSERT_TRUE(main.HasOpenOptions()) << "no event offered a choice";
    Live(0.3);
    // The message offering the options, and its first open option in text order.
    const int offering = log.ItemCount() - 1;
    const std::string offered = log.GetItemSource(offering).As<ChatMsg>()->content;
    const std::vector<int> open = main.EventExecutor().currentOptionsEventId;
    int first = 0;
    for (const int group : OptionLinks::InText(offered)) {
        if (std::find(open.begin(), open.end(), group) != open.end()) {
            first = group;
            break;
        }
    }
    ASSERT_NE(first, 0) << offered;

    Key(XK_Tab);
    EXPECT_EQ(engine::EventSystem::Instance().GetSelectedLink(), "evt:" + std::to_string(first))
        << "the first Tab stops on the first open option";
    Key(XK_Return);
    Live(0.3);
    EXPECT_FALSE(main.HasOpenOptions()) << "Enter chose nothing";
    EXPECT_EQ(log.GetItemSource(offering).As<ChatMsg>()->content,
              OptionLinks::WithChoiceMarked(offered, first))
        << "the offering message marks the first option as chosen";
    EXPECT_GT(log.ItemCount(), offering + 1) << "the option's outcome follows in the log";
}

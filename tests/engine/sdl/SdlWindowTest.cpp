#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "XvfbDisplay.h"
#include "engine/driver/SceneDriver.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Time.h"
#include "engine/scene/WaitForSeconds.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/text/FixedFont.h"
#include "engine/text/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// Last: Xlib defines names (CurrentTime) that the engine's headers use.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using engine::SdlWindow;

namespace {

// Ends its routine a set time after it starts.
class Timer : public engine::Component {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<Timer>(*this); }
    void Start() override { StartRoutine(Wait()); }
    engine::Routine Wait()
    {
        co_await engine::WaitForSeconds(0.3);
        done = true;
    }
    bool done = false;
};

// Counts its time in Update, as a fade or a hold does, asking for frames until it is over.
class Countdown : public engine::Component {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<Countdown>(*this); }
    void Update() override
    {
        if (left <= 0.0f) {
            return;
        }
        left -= engine::Time::DeltaTime();
        ++updates;
        if (left > 0.0f) {
            RequestNextFrame();
        }
    }
    float left = 0.5f;
    int updates = 0;
};

const char* kScreen = R"({ "objects": [ { "name": "Button", "rect": { "sizeDelta": [200, 100] },
    "components": [ { "type": "Image" }, { "type": "Button" } ] } ] })";

// A real window on a private X display (Xvfb), with a button in the middle of its screen.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Started()) << "Xvfb did not start (scripts/setup-deps installs it)";
        engine::Font::SetDefault(std::make_shared<engine::FixedFont>());
        SdlWindow::Options options;
        options.reference = {360, 640};
        options.width = 180;
        options.height = 320;
        window = std::make_unique<SdlWindow>(options);
        driver.LoadText(kScreen);
        driver.Get<engine::Button>("Button").onClick.AddListener([this] { ++clicks; });
    }
    void TearDown() override
    {
        window.reset();
        engine::Font::SetDefault(nullptr);
        engine::Screen::SetSize(1080, 1920);
    }
    void PushMouse(Uint32 type, engine::Vector2 windowPoint)
    {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(window->Window());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<Sint32>(windowPoint.x);
        event.button.y = static_cast<Sint32>(windowPoint.y);
        SDL_PushEvent(&event);
    }

    engine_test::XvfbDisplay display;
    engine::SceneDriver driver;  // the scene, emptied again at the end
    std::unique_ptr<SdlWindow> window;
    int clicks = 0;
};

}  // namespace

TEST_F(SdlWindowTest, AnIdleWindowDrawsNothingUntilInputArrives)
{
    ASSERT_TRUE(window->RunOnce(100));
    const long first = window->FramesDrawn();
    EXPECT_GE(first, 1);  // the first frame is drawn at once
    // Let the window settle (the display's own events), then nothing is drawn.
    for (int i = 0; i < 5; ++i) {
        window->RunOnce(50);
    }
    const long settled = window->FramesDrawn();
    for (int i = 0; i < 5; ++i) {
        window->RunOnce(100);
    }
    EXPECT_EQ(window->FramesDrawn(), settled);

    const engine::Vector2 centre = window->ToWindowPoint(driver.PointOf("Button"));
    EXPECT_NEAR(centre.x, 90.0f, 1.0f);
    EXPECT_NEAR(centre.y, 160.0f, 1.0f);
    PushMouse(SDL_MOUSEBUTTONDOWN, centre);
    PushMouse(SDL_MOUSEBUTTONUP, centre);
    window->RunOnce(100);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(window->FramesDrawn(), settled + 1);  // both events, one frame
}

TEST_F(SdlWindowTest, ATimedWaitWakesTheWindowOnTime)
{
    Timer* timer = driver.Get("Button").AddComponent<Timer>();
    const auto start = std::chrono::steady_clock::now();
    while (!timer->done && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        window->RunOnce(-1);
    }
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(timer->done);
    EXPECT_GE(waited, 0.25);
    EXPECT_LT(waited, 1.5);
    // The wait was slept through, not run frame by frame.
    EXPECT_LT(window->FramesDrawn(), 10);
}

TEST_F(SdlWindowTest, TimeCountedInUpdateRunsOutWithoutInputAndThenTheWindowSleeps)
{
    Countdown* countdown = driver.Get("Button").AddComponent<Countdown>();
    const auto start = std::chrono::steady_clock::now();
    while (countdown->left > 0.0f && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        window->RunOnce(1000);
    }
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_LE(countdown->left, 0.0f) << "the count stopped after " << countdown->updates << " frames";
    EXPECT_GE(waited, 0.4);
    EXPECT_LT(waited, 2.0);
    EXPECT_GE(countdown->updates, 10);  // frame after frame, not one long one
    // Done: nothing more asks for frames.
    for (int i = 0; i < 3; ++i) {
        window->RunOnce(50);
    }
    const long settled = window->FramesDrawn();
    for (int i = 0; i < 4; ++i) {
        window->RunOnce(100);
    }
    EXPECT_EQ(window->FramesDrawn(), settled);
}

TEST_F(SdlWindowTest, ClosingTheWindowEndsTheLoop)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->RunOnce(100));
}

TEST_F(SdlWindowTest, TheWindowCarriesItsTitleAndIconAndKeepsAReadableSize)
{
    window.reset();
    SdlWindow::Options options;
    options.reference = {720, 1280};
    options.width = 360;
    options.height = 640;
    options.title = "九莲浮生";
    options.icon = LOTUS_ICON;
    window = std::make_unique<SdlWindow>(options);
    EXPECT_STREQ(SDL_GetWindowTitle(window->Window()), "九莲浮生");
    // The icon is what the window manager and the task bar read: _NET_WM_ICON on the X window.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window->Window(), &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    Display* x = info.info.x11.display;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(x, info.info.x11.window, XInternAtom(x, "_NET_WM_ICON", False), 0, 2, False,
                                 XA_CARDINAL, &type, &format, &items, &after, &data),
              Success);
    ASSERT_EQ(items, 2u) << "no icon";
    const auto* size = reinterpret_cast<const unsigned long*>(data);
    EXPECT_GE(size[0], 32u);
    EXPECT_EQ(size[0], size[1]);
    XFree(data);

    // Made smaller than the layout can be read at (no window manager holds it back here), the
    // window grows back to its smallest readable size.
    SDL_SetWindowSize(window->Window(), 100, 100);
    for (int i = 0; i < 5; ++i) {
        window->RunOnce(50);
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->Window(), &width, &height);
    EXPECT_EQ(width, 270);
    EXPECT_EQ(height, 480);
}

TEST_F(SdlWindowTest, DrawnInSoftwareTheWindowShowsWhatAPictureOfTheSameSceneShows)
{
    if (!SdlWindow::DrawsInSoftware()) {
        GTEST_SKIP() << "this machine draws the window with its graphics device";
    }
    // Text over a coloured button: a renderer that loses the glyphs' transparency shows boxes.
    engine::Text* label = driver.Get("Button").AddComponent<engine::Text>();
    label->SetText("Lotus 莲");
    label->SetColor({0.1f, 0.1f, 0.1f, 1.0f});
    // The X pointer away from the window, so that nothing shows hovered.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window->Window(), &info));
    Display* x = info.info.x11.display;
    XWarpPointer(x, None, DefaultRootWindow(x), 0, 0, 0, 0, 0, 0);
    XFlush(x);
    for (int i = 0; i < 5; ++i) {
        window->RunOnce(50);
    }
    // What the X server shows, as a player sees it.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->Window(), &width, &height);
    XImage* shown = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    ASSERT_NE(shown, nullptr);
    engine::OffscreenRenderer picture(width, height, {360, 640});
    picture.Draw();
    SDL_Surface* expected = picture.Surface();
    auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<int>((pixel >> shift) & 0xFF);
    };
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(expected->pixels) +
                                                          y * expected->pitch);
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(shown, x, y);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(row[x], expected->format, &r, &g, &b);
            if (std::abs(channel(pixel, shown->red_mask) - r) > 8 ||
                std::abs(channel(pixel, shown->green_mask) - g) > 8 ||
                std::abs(channel(pixel, shown->blue_mask) - b) > 8) {
                ++differing;
            }
        }
    }
    XDestroyImage(shown);
    EXPECT_EQ(differing, 0) << "of " << width * height << " pixels";
}

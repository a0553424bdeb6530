/*
 * Opens an SDL window with a renderer and runs the scene in it frame by frame, sleeping in
 * between. RunOnce asks WaitBudget how long it may sleep, HandleEvents waits that long and then
 * empties the event queue, and Frame steps the scene, syncs text input, draws and presents. The
 * dirty flag ties these together: input, a resize and Invalidate set it, WaitBudget then answers
 * 0, and Frame clears it. Input and drawing share the fit and the pixel density, so UpdateFit has
 * to run after a change of size and before either uses them.
 */
#include "engine/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "engine/scene/Application.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Time.h"
#include "engine/sdl/SceneRenderer.h"
#include "engine/services/Log.h"

namespace engine {

bool SdlWindow::DisplayAvailable()
{
#if defined(__linux__) && !defined(__ANDROID__)
    // A desktop session names its display; without one SDL would try every driver and say so.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset.
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) {
        return false;
    }
#endif
    // SDL counts the starts of a subsystem, so the quit below undoes just this one and an already
    // open window keeps its video.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    // The drivers that draw nowhere do not count as a display.
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    const bool available = SDL_GetNumVideoDisplays() > 0 && driver != "offscreen" && driver != "dummy";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return available;
}

SdlWindow::SdlWindow(Options chosen) : options(std::move(chosen))
{
    // Touches are handled as touches; mouse events are not made from them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    }
    // One missing side replaces both. With 1000 usable points of height and a 720 x 1280
    // reference, the height becomes 850 and the width 850 * 720 / 1280 = 478. The 800 x 600
    // rectangle stands in when SDL cannot tell the bounds.
    if (options.width <= 0 || options.height <= 0) {
        SDL_Rect usable{0, 0, 800, 600};
        SDL_GetDisplayUsableBounds(0, &usable);
        options.height = std::max(MinimumSize().second, usable.h * 85 / 100);
        options.width =
            static_cast<int>(std::lround(options.height * options.reference.x / options.reference.y));
    }
    // Decided before the renderer exists, because the hint has to be set before the software
    // renderer takes the window's surface.
    const bool software = DrawsInSoftware();
    if (software) {
        // The window's pixels in X shared memory, drawn by SDL's software renderer: no GL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.width, options.height, flags);
    if (window == nullptr) {
        const std::string error = SDL_GetError();
        // The destructor does not run when a constructor throws, so each failure from here on
        // undoes the earlier steps itself, after copying the error text that later SDL calls could
        // replace.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot open the window: " + error);
    }
    const auto [minimumWidth, minimumHeight] = MinimumSize();
    SDL_SetWindowMinimumSize(window, minimumWidth, minimumHeight);
    KeepMinimumSize();
    renderer = software ? nullptr : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    // Reached both when software drawing was chosen and when the accelerated renderer could not be
    // made.
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot draw in the window: " + error);
    }
    if (!options.icon.empty()) {
        // An icon that cannot be loaded is passed over. SDL keeps its own copy, so the surface can
        // be freed at once.
        if (SDL_Surface* icon = IMG_Load(options.icon.c_str())) {
            SDL_SetWindowIcon(window, icon);
            SDL_FreeSurface(icon);
        }
    }
    sceneRenderer = std::make_unique<SceneRenderer>(renderer);
    Screen::SetSize(options.reference.x, options.reference.y);
    UpdateFit();
    SDL_StopTextInput();  // on only while an input field is selected
    // Counting starts here, so the time spent opening the window is not part of the first frame's
    // delta.
    lastFrame = Clock::now();
}

SdlWindow::~SdlWindow()
{
    // The scene renderer was built on the SDL renderer, so it goes first; left to the member's own
    // destruction it would outlive it.
    sceneRenderer.reset();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlWindow::DrawsInSoftware()
{
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (chosen != nullptr && *chosen != '\0') {
        return std::string_view(chosen) == "software";  // the player's choice (SDL_RENDER_DRIVER)
    }
#if defined(__linux__) && !defined(__ANDROID__)
    // A graphics device shows as a DRM render node; without one, GL would be Mesa's software
    // rasterizer.
    std::error_code error;
    // With the error code, a missing directory gives an empty range instead of an exception, and
    // the answer is then true.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().starts_with("renderD")) {
            return false;
        }
    }
    return true;
#else
    return false;
#endif
}

std::string SdlWindow::RendererName() const
{
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr ? info.name : "";
}

void SdlWindow::Run()
{
    while (RunOnce(-1)) {
    }
}

bool SdlWindow::RunOnce(int maxWaitMilliseconds)
{
    int wait = WaitBudget();
    if (maxWaitMilliseconds >= 0) {
        // The caller's limit caps the sleep: no limit of its own (-1) with a maximum of 50 gives
        // 50, and 300 with 50 gives 50 too.
        wait = wait < 0 ? maxWaitMilliseconds : std::min(wait, maxWaitMilliseconds);
    }
    HandleEvents(wait);
    if (closed || Application::IsQuitRequested()) {
        return false;
    }
    // When the caller's limit ran out before anything was due, neither branch is taken and no
    // frame is drawn.
    if (dirty) {
        Frame(kMaxDeltaTime);
    } else if (WaitBudget() == 0) {
        // Woken by a timed wait: the time slept counts in full, so the wait ends on time.
        Frame(kMaxSleptTime);
    }
    // Asked again because the frame just run may itself have requested quitting.
    return !Application::IsQuitRequested();
}

bool SdlWindow::RunFrame(float deltaTime)
{
    HandleEvents(0);
    if (closed || Application::IsQuitRequested()) {
        return false;
    }
    Frame(deltaTime, deltaTime);
    return !Application::IsQuitRequested();
}

void SdlWindow::HandleEvents(int wait)
{
    SDL_Event event;
    // SDL's wait takes a finite time, so "no limit" becomes 2^30 ms, about 12 days; if that passes
    // without an event, Run simply goes round again.
    bool got =
        wait == 0 ? SDL_PollEvent(&event) != 0 : SDL_WaitEventTimeout(&event, wait < 0 ? 1 << 30 : wait) != 0;
    while (got) {
        if (event.type == SDL_QUIT) {
            closed = true;
        } else if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                     event.window.event == SDL_WINDOWEVENT_EXPOSED)) {
            // The size is corrected first and the fit worked out after it, both before the event
            // goes to the input and before later pointer events in the queue are converted.
            KeepMinimumSize();
            UpdateFit();
            dirty = true;
        }
        if (input.Handle(event, fit, pixelsPerPoint)) {
            dirty = true;
        }
        // Emptying the queue lets a burst of events, such as a moving mouse, share one frame.
        got = SDL_PollEvent(&event) != 0;
    }
}

Vector2 SdlWindow::ToWindowPoint(Vector2 layoutPoint) const
{
    const Vector2 pixel = fit.ToPixel(layoutPoint);
    return {pixel.x / pixelsPerPoint.x, pixel.y / pixelsPerPoint.y};
}

int SdlWindow::WaitBudget() const
{
    if (dirty) {
        return 0;
    }
    const std::optional<double> wake = Scene::Instance().NextWake();
    if (!wake) {
        return -1;
    }
    const double sinceFrame = std::chrono::duration<double>(Clock::now() - lastFrame).count();
    // A frame asked for (something counts time, a routine waits for the next frame): frames at
    // about 60 a second. A timed wait: its end, measured as the frame time the next frame would
    // add.
    const double due = *wake <= 0.0 ? kFrameMilliseconds / 1000.0 : *wake - Time::CurrentTime();
    const double remaining = due - sinceFrame;
    return remaining <= 0.0 ? 0 : static_cast<int>(std::ceil(remaining * 1000.0));
}

void SdlWindow::Frame(float maxDelta, std::optional<float> fixedDelta)
{
    const Clock::time_point now = Clock::now();
    const float delta = fixedDelta.value_or(
        std::clamp(std::chrono::duration<float>(now - lastFrame).count(), 0.0f, maxDelta));
    lastFrame = now;
    // Cleared before the step, so an Invalidate made while the scene runs still brings another
    // frame.
    dirty = false;
    Scene::Instance().Step(delta);
    // Runs after the step, which may have changed the selected field, and before drawing.
    input.SyncTextInput(fit, pixelsPerPoint);
    sceneRenderer->Draw(fit, input.Pointer());
    SDL_RenderPresent(renderer);
    ++framesDrawn;
}

std::pair<int, int> SdlWindow::MinimumSize() const
{
    return {static_cast<int>(std::lround(options.reference.x * kMinimumScale)),
            static_cast<int>(std::lround(options.reference.y * kMinimumScale))};
}

void SdlWindow::KeepMinimumSize()
{
    const auto [minimumWidth, minimumHeight] = MinimumSize();
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // Each side is raised on its own: with a minimum of 270 x 480, a window of 200 x 600 becomes
    // 270 x 600.
    if (width < minimumWidth || height < minimumHeight) {
        SDL_SetWindowSize(window, std::max(width, minimumWidth), std::max(height, minimumHeight));
    }
}

void SdlWindow::UpdateFit()
{
    int pointsWidth = 0;
    int pointsHeight = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    SDL_GetWindowSize(window, &pointsWidth, &pointsHeight);
    SDL_GetRendererOutputSize(renderer, &pixelWidth, &pixelHeight);
    // A window without a size keeps the last density, which avoids dividing by zero. 540 points
    // shown on 1080 pixels give 2.
    if (pointsWidth > 0 && pointsHeight > 0) {
        pixelsPerPoint = {static_cast<float>(pixelWidth) / static_cast<float>(pointsWidth),
                          static_cast<float>(pixelHeight) / static_cast<float>(pointsHeight)};
    }
    fit = ViewFit::Fit(options.reference, pixelWidth, pixelHeight);
}

}  // namespace engine

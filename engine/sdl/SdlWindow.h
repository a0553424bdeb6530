#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/math/Vector2.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/ViewFit.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class SceneRenderer;

// The game's window: a resizable window showing the layout's reference screen scaled to fit
// and centred, drawn at the display's pixel density. It runs the frame loop on demand: it
// sleeps in SDL's event wait until input arrives or a routine's wait is due, then runs one
// frame and draws it. A frame's delta time is the real time since the last one, at most
// kMaxDeltaTime after input (a press after a long pause starts from a fresh frame) and at most
// kMaxSleptTime when a timed wait woke it (so the wait ends on time). While routines run every frame, frames
// follow each other at about 60 per second; with nothing to do the window costs nothing. Closing the window
// or Application::Quit ends it.
class SdlWindow {
public:
    struct Options {
        std::string title = "Lotus Reach";
        Vector2 reference{720.0f, 1280.0f};  // the layout's screen, in layout units
        // The window's first size, in points; 0: most of the display's height, the reference's shape.
        int width = 0;
        int height = 0;
        std::string icon;  // a PNG or SVG file, or "" for none
        bool hidden = false;
    };

    // The smallest share of the reference a window may show it at: smaller, its text is too
    // small to read, so the window is kept at least this size (reference x scale, in points).
    static constexpr float kMinimumScale = 0.375f;
    static constexpr float kMaxDeltaTime = 0.25f;
    static constexpr float kMaxSleptTime = 60.0f;
    static constexpr int kFrameMilliseconds = 16;

    // Whether a window can be opened here (a display answers).
    static bool DisplayAvailable();
    // Whether the window draws with SDL's software renderer rather than GL: when the player
    // asks for it (SDL_RENDER_DRIVER=software), or, unless the player named another renderer,
    // when the machine has no graphics device. GL would then be Mesa's software rasterizer,
    // which maps a whole compiler (some 65 MB) and draws this 2D screen no faster.
    static bool DrawsInSoftware();

    // Opens the window; std::runtime_error when SDL cannot.
    explicit SdlWindow(Options options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Runs until the window is closed or quitting is asked.
    void Run();
    // Waits at most `maxWaitMilliseconds` for something to do (input, a due routine; -1: no
    // limit), handles the events and runs and draws a frame if anything asks for one. False
    // once the window was closed or quitting was asked.
    bool RunOnce(int maxWaitMilliseconds);
    // Handles the events waiting (without waiting for more), then runs and draws one frame of
    // `deltaTime` seconds, however long it takes: a script playing in the window. False once the
    // window was closed or quitting was asked.
    bool RunFrame(float deltaTime);
    // Asks for a frame at the next RunOnce (something changed outside input and routines).
    void Invalidate() { dirty = true; }

    // --- state
    SDL_Window* Window() const { return window; }
    const ViewFit& Fit() const { return fit; }
    // The window's pixels per point (2 on a HiDPI display).
    Vector2 PixelsPerPoint() const { return pixelsPerPoint; }
    // A layout point as a window point (where a pointer event for it goes).
    Vector2 ToWindowPoint(Vector2 layoutPoint) const;
    // The number of frames run and drawn.
    long FramesDrawn() const { return framesDrawn; }
    // The SDL renderer drawing the window ("opengl", "software", ...).
    std::string RendererName() const;

private:
    using Clock = std::chrono::steady_clock;

    // How long to sleep before the next frame is due, in milliseconds (-1: until input).
    int WaitBudget() const;
    // Handles the events that arrive within `wait` milliseconds (0: those waiting; -1: waits
    // for one without limit).
    void HandleEvents(int wait);
    // Runs and draws one frame whose delta time is the time since the last, at most `maxDelta`
    // (or `fixedDelta` when given).
    void Frame(float maxDelta, std::optional<float> fixedDelta = std::nullopt);
    void UpdateFit();
    // The window's smallest size in points.
    std::pair<int, int> MinimumSize() const;
    // Brings a window made smaller than its minimum (a display without a window manager does
    // not keep to the size hints) back to it.
    void KeepMinimumSize();

    Options options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SceneRenderer> sceneRenderer;
    SdlInput input;
    ViewFit fit;
    Vector2 pixelsPerPoint{1.0f, 1.0f};
    bool dirty = true;
    bool closed = false;
    long framesDrawn = 0;
    Clock::time_point lastFrame;
};

}  // namespace engine

#pragma once

#include <memory>
#include <optional>
#include <string>

class ScriptDriver;

namespace engine {
class OffscreenRenderer;
}

// Pictures of the game as it is, drawn offscreen with SDL's software renderer (no display
// needed) at one pixel size and written as PNG files. The driver script's "screenshot FILE"
// command takes one.
class Screenshots {
public:
    // Pictures of `width` x `height` pixels of the layouts' reference screen.
    Screenshots(int width, int height, float referenceWidth, float referenceHeight);
    ~Screenshots();

    // Draws the scene and writes it to `file`; absent on success, else the error.
    std::optional<std::string> Take(const std::string& file);
    // Adds "screenshot FILE" to the driver.
    void AddCommandTo(ScriptDriver& driver);

private:
    int width;
    int height;
    float referenceWidth;
    float referenceHeight;
    std::unique_ptr<engine::OffscreenRenderer> renderer;  // made at the first picture
};

#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

// Where the layout's reference screen goes in an output of some pixel size: scaled to fit
// whole, keeping its aspect, and centred. Layout coordinates are y-up with the origin at the
// bottom-left; pixels are y-down with the origin at the top-left.
struct ViewFit {
    Vector2 reference{720.0f, 1280.0f};  // the layout's screen, in layout units
    float scale = 1.0f;                  // pixels per layout unit
    Vector2 offset;                      // the pixel position of the layout's top-left corner

    // The fit of `reference` into an output of `pixelWidth` x `pixelHeight`.
    static ViewFit Fit(Vector2 reference, int pixelWidth, int pixelHeight);

    // A layout point as a pixel point.
    Vector2 ToPixel(Vector2 point) const;
    // A pixel point as a layout point.
    Vector2 ToLayout(Vector2 pixel) const;
    // A layout rectangle as pixels: x, y its top-left corner (y-down), width and height.
    Rect ToPixels(const Rect& rect) const;
    // The layout's whole screen in pixels.
    Rect ScreenPixels() const;
};

}  // namespace engine

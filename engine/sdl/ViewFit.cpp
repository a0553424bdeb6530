/*
 * Scales and centres the reference screen in the output, then converts points and rectangles both
 * ways, flipping y.
 */
#include "engine/sdl/ViewFit.h"

#include <algorithm>

namespace engine {

ViewFit ViewFit::Fit(Vector2 reference, int pixelWidth, int pixelHeight)
{
    ViewFit fit;
    fit.reference = reference;
    // The default scale of 1 stays here, so ToLayout does not divide by zero.
    if (reference.x <= 0.0f || reference.y <= 0.0f || pixelWidth <= 0 || pixelHeight <= 0) {
        return fit;
    }
    const float width = static_cast<float>(pixelWidth);
    const float height = static_cast<float>(pixelHeight);
    // For 720 x 1280 in 1080 x 2400, the ratios are 1.5 and 1.875; 1.5 wins, leaving bars of 240
    // pixels above and below.
    fit.scale = std::min(width / reference.x, height / reference.y);
    fit.offset = {(width - reference.x * fit.scale) / 2.0f, (height - reference.y * fit.scale) / 2.0f};
    return fit;
}

Vector2 ViewFit::ToPixel(Vector2 point) const
{
    return {offset.x + point.x * scale, offset.y + (reference.y - point.y) * scale};
}

Vector2 ViewFit::ToLayout(Vector2 pixel) const
{
    return {(pixel.x - offset.x) / scale, reference.y - (pixel.y - offset.y) / scale};
}

Rect ViewFit::ToPixels(const Rect& rect) const
{
    const Vector2 topLeft = ToPixel({rect.XMin(), rect.YMax()});
    return {topLeft.x, topLeft.y, rect.width * scale, rect.height * scale};
}

Rect ViewFit::ScreenPixels() const
{
    return ToPixels(Rect(0.0f, 0.0f, reference.x, reference.y));
}

}  // namespace engine

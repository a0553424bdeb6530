#pragma once

#include "engine/math/Rect.h"

namespace engine {

// The screen the root layout rectangles are laid out against: (0, 0) is its bottom-left corner,
// y points up, one unit is one pixel. Portrait 1080 x 1920 until the window backend or a test
// says otherwise.
class Screen {
public:
    static float Width();
    static float Height();
    // The whole screen as a rectangle at the origin.
    static Rect Bounds();
    static void SetSize(float width, float height);
};

}  // namespace engine

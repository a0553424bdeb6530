#pragma once

namespace engine {

// Where a label's lines sit in its rectangle: vertically upper, middle or lower, and each line
// horizontally left, centre or right.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

}  // namespace engine

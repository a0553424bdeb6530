#pragma once

#include "engine/math/Vector2.h"

namespace engine {

class GameObject;

// What a pointer event tells its handler, in screen coordinates (y up).
struct PointerEventData {
    Vector2 position;       // where the pointer is now
    Vector2 pressPosition;  // where it went down
    Vector2 delta;          // movement since the previous pointer event
    Vector2 scrollDelta;    // wheel movement (scroll events; y > 0 is away from the user)
    GameObject* pointerCurrentRaycast = nullptr;  // the graphic's object under the pointer, or null
    GameObject* pointerPress = nullptr;           // the object that received the press, or null
    bool dragging = false;                        // a drag has begun since the press
};

}  // namespace engine

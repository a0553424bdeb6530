/*
 * Keeps the screen size in one function-local static that every getter reads afresh, so SetSize
 * shows at the next call.
 */
#include "engine/scene/Screen.h"

namespace engine {

namespace {

Vector2& Size()
{
    static Vector2 size{1080.0f, 1920.0f};
    return size;
}

}  // namespace

float Screen::Width()
{
    return Size().x;
}

float Screen::Height()
{
    return Size().y;
}

Rect Screen::Bounds()
{
    return Rect(Vector2{}, Size());
}

void Screen::SetSize(float width, float height)
{
    Size() = Vector2{width, height};
}

}  // namespace engine

/*
 * Divides vectors component by component, with a zero divisor giving 0 instead of infinity or NaN.
 */
#include "engine/math/Vector3.h"

namespace engine {

namespace {

float Divide(float a, float b)
{
    return b == 0.0f ? 0.0f : a / b;
}

}  // namespace

Vector3 Vector3::InverseScale(Vector3 a, Vector3 b)
{
    return {Divide(a.x, b.x), Divide(a.y, b.y), Divide(a.z, b.z)};
}

}  // namespace engine

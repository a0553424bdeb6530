/*
 * Builds rotations about single axes and combines them by the Hamilton product, in which the
 * right-hand factor acts first. Vectors are rotated with cross products, which assumes a unit
 * quaternion.
 */
#include "engine/math/Quaternion.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

Quaternion AxisRotation(float degrees, int axis)
{
    // A quaternion holds the half angle, so dividing by 360 converts and halves at once: 90
    // degrees gives pi/4.
    const float half = degrees * std::numbers::pi_v<float> / 360.0f;
    Quaternion q{0.0f, 0.0f, 0.0f, std::cos(half)};
    const float s = std::sin(half);
    if (axis == 0) {
        q.x = s;
    } else if (axis == 1) {
        q.y = s;
    } else {
        q.z = s;
    }
    return q;
}

}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees)
{
    return AxisRotation(yDegrees, 1) * AxisRotation(xDegrees, 0) * AxisRotation(zDegrees, 2);
}

Quaternion operator*(const Quaternion& a, const Quaternion& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(const Quaternion& q, Vector3 v)
{
    // With a zero vector part a unit quaternion is the identity or its negative, and both leave v
    // unchanged.
    if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) {
        return v;
    }
    // v' = v + 2w (u x v) + 2 u x (u x v), u the vector part.
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t{2.0f * (u.y * v.z - u.z * v.y), 2.0f * (u.z * v.x - u.x * v.z),
                    2.0f * (u.x * v.y - u.y * v.x)};
    const Vector3 ut{u.y * t.z - u.z * t.y, u.z * t.x - u.x * t.z, u.x * t.y - u.y * t.x};
    return v + t * q.w + ut;
}

}  // namespace engine

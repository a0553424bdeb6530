#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// A rotation as a unit quaternion. The layout rectangles mostly keep the identity; Euler
// builds a rotation about the z axis (the screen's normal) and, for completeness, x and y.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr Quaternion Identity() { return {}; }
    // Rotation by Euler angles in degrees, applied z first, then x, then y.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    // The opposite rotation (the conjugate of a unit quaternion).
    Quaternion Inverse() const { return {-x, -y, -z, w}; }

    friend Quaternion operator*(const Quaternion& a, const Quaternion& b);
    // Rotates a vector.
    friend Vector3 operator*(const Quaternion& q, Vector3 v);
    friend constexpr bool operator==(const Quaternion& a, const Quaternion& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
};

}  // namespace engine

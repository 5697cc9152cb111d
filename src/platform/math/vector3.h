/*
 * A 3D value type used for both points and directions, with inline constexpr arithmetic and the
 * longer operations defined out of line. Functions that return a vector leave their arguments
 * alone, apart from SmoothDamp, which carries its state in a velocity reference. Compound
 * operators are written in terms of the plain ones.
 */
#pragma once

#include <string>

namespace kindling {

// Declared, not included, since the converting constructor only takes a reference; Vector2's
// header does the same in return.
struct Vector2;

/// 3D vector in the engine's left-handed frame: X right, Y up, Z forward. `==` compares exactly.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
    Vector3(const Vector2& v); // NOLINT: a flat vector is a vector with z 0 wherever one is asked for

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    float magnitude() const;
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    /// Unit vector in the same direction; zero when the vector is too short to have one.
    Vector3 normalized() const;
    // Leaves the vector at zero when it is too short to have a direction.
    void Normalize() { *this = normalized(); }

    // 0 is x, 1 is y, and any other index reaches z without a range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: right crossed with up gives forward (0, 0, 1), and up crossed with right
    // gives back. Parallel inputs give zero.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b);
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    // t outside 0 to 1 extrapolates along the same line; Lerp clamps it first.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Clamps t, turns the direction at an even rate and blends the lengths linearly.
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
    // The turn limit is in radians, although Angle reports degrees. maxMagnitude limits the change
    // in length, not the length itself.
    static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadians, float maxMagnitude);
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(Vector3 a, Vector3 b);
    static Vector3 Max(Vector3 a, Vector3 b);
    // onNormal may have any length, because the result is divided by its squared length.
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    // Expects `normal` to be unit length; other lengths scale the reflected part.
    static Vector3 Reflect(Vector3 direction, Vector3 normal);
    /// Unsigned angle between the two directions, in degrees.
    static float Angle(Vector3 from, Vector3 to);
    /// Angle from `from` to `to` in degrees, signed by the turn about `axis`.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // `velocity` is read and rewritten on each call, so keep one per damped value and start it at
    // zero for a rest start. The default maxSpeed is effectively no limit.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                              float maxSpeed = 1e30f);

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr Vector3& operator/=(float s) { return *this = *this / s; }
    // NaN components make a vector unequal even to itself, while 0 and -0 compare equal.
    constexpr bool operator==(const Vector3&) const = default;

    /// "(x.xx, y.yy, z.zz)"
    std::string ToString() const;
};

// Lets the scalar stand on the left as well.
constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

} // namespace kindling

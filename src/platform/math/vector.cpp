/*
 * Length, interpolation, stepping, angle and damping math for the 2D and 3D vectors. Most
 * functions take their inputs by value and return a new vector; SmoothDamp also updates the
 * velocity its caller passes in. Short or zero vectors are caught before a division, so a missing
 * direction gives zero, a zero angle or a straight-line fallback. The 3D rotation functions build
 * on one another: RotateTowards measures with Angle and turns with Slerp.
 */
#include "platform/math/mathf.h"
#include "platform/math/text.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

#include <cmath>

namespace kindling {

namespace {
// Vectors no longer than this count as having no direction, so normalized() gives zero instead of
// magnifying rounding noise.
constexpr float kNormalizeEpsilon = 1e-5f;
// Compared with the product of two lengths, not with one length.
constexpr float kAngleEpsilon = 1e-15f;
} // namespace

// ---- Vector2 ----

Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

float Vector2::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector2 Vector2::normalized() const {
    const float m = magnitude();
    return m > kNormalizeEpsilon ? *this / m : zero();
}

float Vector2::Distance(Vector2 a, Vector2 b) {
    return (a - b).magnitude();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
    const Vector2 delta = target - current;
    const float sqr = delta.sqrMagnitude();
    // Snapping to the target prevents overshoot, and the zero test keeps the division below valid.
    // A negative maxDistance skips the snap and moves away from the target. From (0, 0) to (3, 4)
    // with 2 to spend, 25 exceeds 4, so the result is (1.2, 1.6).
    if (sqr == 0.0f || (maxDistance >= 0.0f && sqr <= maxDistance * maxDistance)) {
        return target;
    }
    return current + delta / std::sqrt(sqr) * maxDistance;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    const float sqr = v.sqrMagnitude();
    if (sqr > maxLength * maxLength) {
        return v / std::sqrt(sqr) * maxLength;
    }
    return v;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kAngleEpsilon) {
        return 0.0f;
    }
    // Rounding can push the quotient just past 1, where acos would return NaN.
    return std::acos(Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float deltaTime) {
    // Each axis is damped alone with its own part of `velocity`, so the caller must pass the same
    // vector again next time.
    return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
            Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime)};
}

std::string Vector2::ToString() const {
    return FormatTuple({x, y}, 2);
}

// ---- Vector3 ----

Vector3::Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}

float Vector3::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector3 Vector3::normalized() const {
    const float m = magnitude();
    return m > kNormalizeEpsilon ? *this / m : zero();
}

float Vector3::Distance(Vector3 a, Vector3 b) {
    return (a - b).magnitude();
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Turns the direction and blends the length separately. Halfway from (2, 0, 0) to (0, 4, 0) the
// angle is 45 degrees and the length 3, giving about (2.12, 2.12, 0).
Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    const float lengthA = a.magnitude();
    const float lengthB = b.magnitude();
    if (lengthA < kNormalizeEpsilon || lengthB < kNormalizeEpsilon) {
        return LerpUnclamped(a, b, t);
    }
    const Vector3 unitA = a / lengthA;
    const Vector3 unitB = b / lengthB;
    const float dot = Mathf::Clamp(Dot(unitA, unitB), -1.0f, 1.0f);
    const float theta = std::acos(dot) * t;
    // The part of unitB perpendicular to unitA; together they span the plane of the turn.
    Vector3 relative = (unitB - unitA * dot).normalized();
    // A nearly vertical unitA is crossed with right instead of up, since crossing it with up would
    // leave almost nothing to normalize.
    if (relative == zero()) {
        // Parallel or opposite: any perpendicular axis will do.
        relative = Cross(unitA, std::fabs(unitA.y) < 0.99f ? up() : right()).normalized();
    }
    const Vector3 direction = unitA * std::cos(theta) + relative * std::sin(theta);
    return direction * Mathf::LerpUnclamped(lengthA, lengthB, t);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    const Vector3 delta = target - current;
    const float sqr = delta.sqrMagnitude();
    if (sqr == 0.0f || (maxDistance >= 0.0f && sqr <= maxDistance * maxDistance)) {
        return target;
    }
    return current + delta / std::sqrt(sqr) * maxDistance;
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadians, float maxMagnitude) {
    const float lengthCurrent = current.magnitude();
    const float lengthTarget = target.magnitude();
    if (lengthCurrent < kNormalizeEpsilon || lengthTarget < kNormalizeEpsilon) {
        return MoveTowards(current, target, maxMagnitude);
    }
    const float angle = Angle(current, target) * Mathf::Deg2Rad;
    // With 1.5 radians between them and maxRadians 0.5, t is a third. A negative maxRadians turns
    // nothing, because Slerp clamps t to 0.
    const float t = angle > 0.0f ? Mathf::Min(1.0f, maxRadians / angle) : 1.0f;
    // Unit inputs keep length out of the turn; maxMagnitude alone limits how far the length
    // changes.
    const Vector3 direction = Slerp(current / lengthCurrent, target / lengthTarget, t).normalized();
    const float length = Mathf::MoveTowards(lengthCurrent, lengthTarget, maxMagnitude);
    return direction * length;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    const float sqr = v.sqrMagnitude();
    if (sqr > maxLength * maxLength) {
        return v / std::sqrt(sqr) * maxLength;
    }
    return v;
}

Vector3 Vector3::Min(Vector3 a, Vector3 b) {
    // fmin returns the other operand when one is NaN, so a single NaN component does not spread;
    // fmax in Max does the same.
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
}

Vector3 Vector3::Max(Vector3 a, Vector3 b) {
    return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    const float sqr = onNormal.sqrMagnitude();
    // A normal this short projects to zero, which makes ProjectOnPlane return v unchanged.
    if (sqr < Mathf::Epsilon) {
        return zero();
    }
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    return v - Project(v, planeNormal);
}

Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal) {
    // Needs a unit normal: (1, -1, 0) off (0, 1, 0) gives (1, 1, 0), while a normal of length 2
    // would count four times.
    return direction - normal * (2.0f * Dot(normal, direction));
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kAngleEpsilon) {
        return 0.0f;
    }
    return std::acos(Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    const float unsignedAngle = Angle(from, to);
    // From forward to right about up the cross product is (0, 1, 0), so the angle is +90; swapping
    // the two gives -90.
    return Dot(axis, Cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                            float maxSpeed) {
    // Clamp the whole step's length rather than each axis, so diagonal moves are as fast as straight ones.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    const Vector3 originalTo = target;
    // With the default maxSpeed the squared limit overflows to infinity, so the clamp lets any
    // finite change through.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    target = current - change;
    const Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * exp;
    Vector3 output = target + (change + temp) * exp;
    // A positive dot means the step went past the real target, so it ends exactly there with zero
    // velocity. The deltaTime test avoids 0 / 0.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : zero();
    }
    return output;
}

std::string Vector3::ToString() const {
    return FormatTuple({x, y, z}, 2);
}

} // namespace kindling

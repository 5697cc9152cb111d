#pragma once

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace kindling {

/// A 4x4 matrix in column-major order (m[column * 4 + row]), the order a drawing backend takes as is. Points are
/// columns: p' = M p.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    static Matrix4x4 identity() { return {}; }
    /// Translation, then rotation, then scale applied to a point in that order from the right: T * R * S.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    /// The inverse of a rotation and translation (no scale): world to the space of a frame at `position`.
    static Matrix4x4 InverseRigid(Vector3 position, Quaternion rotation);
    /// Perspective projection of the engine's view space (X right, Y up, looking along +Z) to clip space with
    /// depth -1 at `near` and 1 at `far`; vertical field of view in degrees.
    static Matrix4x4 Perspective(float fieldOfView, float aspect, float near, float far);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
};

} // namespace kindling

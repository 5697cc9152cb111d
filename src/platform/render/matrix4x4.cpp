/*
 * Builds transform, view and projection matrices, multiplies them and applies them to points and
 * directions. Each builder starts from the identity and writes only the entries it needs, so TRS
 * and InverseRigid keep the bottom row 0, 0, 0, 1.
 */
#include "platform/render/matrix4x4.h"

#include "platform/math/mathf.h"

#include <cmath>

namespace kindling {

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    Matrix4x4 r;
    // Each column is where a unit axis ends up after scaling and rotation.
    const Vector3 axes[3] = {rotation * Vector3::right() * scale.x, rotation * Vector3::up() * scale.y,
                             rotation * Vector3::forward() * scale.z};
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x;
        r.at(1, c) = axes[c].y;
        r.at(2, c) = axes[c].z;
    }
    r.at(0, 3) = position.x;
    r.at(1, 3) = position.y;
    r.at(2, 3) = position.z;
    return r;
}

Matrix4x4 Matrix4x4::InverseRigid(Vector3 position, Quaternion rotation) {
    Matrix4x4 r;
    const Vector3 axes[3] = {rotation * Vector3::right(), rotation * Vector3::up(), rotation * Vector3::forward()};
    // The transpose of the rotation, then the position carried back through it.
    for (int row = 0; row < 3; ++row) {
        r.at(row, 0) = axes[row].x;
        r.at(row, 1) = axes[row].y;
        r.at(row, 2) = axes[row].z;
        // Unrotated at (0, 0, 5), the z entry is -5, so world z 8 becomes 3.
        r.at(row, 3) = -Vector3::Dot(axes[row], position);
    }
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fieldOfView, float aspect, float near, float far) {
    Matrix4x4 r;
    const float f = 1.0f / std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // With near 1 and far 3 these are 2 and -3: z 1 gives -1 / 1 = -1, and z 3 gives 3 / 3 = 1.
    // Equal planes would divide by zero.
    r.at(2, 2) = (far + near) / (far - near);
    r.at(2, 3) = -2.0f * far * near / (far - near);
    // Copies view z into w, so the division by w shrinks distant things.
    r.at(3, 2) = 1.0f;
    r.at(3, 3) = 0.0f;
    return r;
}

// The product applies o first, then this matrix.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += at(row, k) * o.at(k, c);
            }
            r.at(row, c) = sum;
        }
    }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    const float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    const float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // A w of 0 has no finite point, so the coordinates are returned undivided.
    return w != 0.0f && w != 1.0f ? Vector3(x / w, y / w, z / w) : Vector3(x, y, z);
}

// Leaves out the translation column, as directions have no position.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

} // namespace kindling

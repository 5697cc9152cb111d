/*
 * Builds a Bullet sphere from a centre and radius under the world scale, and reports each change
 * through ShapeChanged.
 */
#include "platform/physics/sphere_collider.h"

#include "platform/physics/bullet_convert.h"

#include <algorithm>
#include <cmath>

namespace kindling {

namespace {

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

} // namespace

void SphereCollider::SetCenter(Vector3 center) {
    m_Center = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    m_Radius = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(Vector3 scale, Vector3& offset, Quaternion&) {
    const Vector3 s = Abs(scale);
    // The signed scale mirrors the centre, while the radius takes absolute values: radius 0.5 at
    // scale (2, -3, 1) gives 1.5.
    offset = Vector3::Scale(m_Center, scale);
    return std::make_unique<btSphereShape>(std::fabs(m_Radius) * std::max(s.x, std::max(s.y, s.z)));
}

} // namespace kindling

/*
 * Builds a Bullet capsule from a centre, radius, height and axis, scaled by the object. The
 * setters store a value and then report the change through ShapeChanged.
 */
#include "platform/physics/capsule_collider.h"

#include "platform/physics/bullet_convert.h"

#include <algorithm>
#include <cmath>

namespace kindling {

namespace {

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

} // namespace

void CapsuleCollider::SetCenter(Vector3 center) {
    m_Center = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    m_Radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    m_Height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    m_Direction = std::clamp(axis, 0, 2);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vector3 scale, Vector3& offset, Quaternion&) {
    const Vector3 s = Abs(scale);
    offset = Vector3::Scale(m_Center, scale);
    // Indexing by direction relies on the 0..2 range that SetDirection clamps to.
    const float along = s[m_Direction];
    const float across =
        m_Direction == 0 ? std::max(s.y, s.z) : (m_Direction == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
    const float radius = std::fabs(m_Radius) * across;
    // Bullet wants the length between the caps: height 2 and radius 0.5 leave 1, while height 0.8
    // leaves 0, which makes a sphere.
    const float cylinder = std::max(std::fabs(m_Height) * along - 2.0f * radius, 0.0f);
    switch (m_Direction) {
    case 0:
        return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case 2:
        return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    default:
        return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

} // namespace kindling

#include "platform/physics/box_collider.h"

#include "platform/physics/bullet_convert.h"

#include <algorithm>
#include <cmath>

namespace kindling {

namespace {

/// The radius by which contacts and sweeps other than sphere casts round a box's edges.
constexpr float EDGE_ROUNDING = 0.004f;

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

} // namespace

void BoxCollider::SetCenter(Vector3 center) {
    m_Center = center;
    ShapeChanged();
}

void BoxCollider::SetSize(Vector3 size) {
    m_Size = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vector3 scale, Vector3& offset, Quaternion&) {
    const Vector3 half = Abs(Vector3::Scale(m_Size, scale)) * 0.5f;
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet keeps its margin inside the box and rounds the box's edges by it in sweeps and contacts, so it stays
    // small; a thin box needs a thinner one.
    const float thinnest = std::min(half.x, std::min(half.y, half.z));
    box->setMargin(std::min(EDGE_ROUNDING, thinnest * 0.5f));
    offset = Vector3::Scale(m_Center, scale);
    return box;
}

} // namespace kindling

#pragma once

#include "platform/engine/ref.h"
#include "platform/math/vector3.h"

namespace kindling {

class Collider;
class Rigidbody;
class Transform;

/// Whether a query reports trigger colliders; `UseGlobal` follows the world's `queriesHitTriggers`.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

/// One hit of a ray or sphere cast. The collider handle reads as none once the collider is destroyed, so a hit may
/// be kept across frames.
struct RaycastHit {
    Vector3 point;
    /// The surface normal at the hit, facing the caster.
    Vector3 normal;
    float distance = 0.0f;
    Ref<Collider> collider;
    /// The triangle of a mesh or terrain collider that was hit; -1 for other shapes.
    int triangleIndex = -1;

    /// The body the collider belongs to, or nullptr.
    Rigidbody* rigidbody() const;
    /// The transform of the hit collider's object, or nullptr.
    Transform* transform() const;
    explicit operator bool() const { return collider.get() != nullptr; }
};

} // namespace kindling

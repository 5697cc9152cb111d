#pragma once

#include "platform/engine/ref.h"
#include "platform/math/vector3.h"

#include <array>

namespace kindling {

class Collider;
class Rigidbody;
class GameObject;

/// One point of a contact, as seen from the receiving side.
struct ContactPoint {
    Vector3 point;
    /// Points from the other collider towards this one.
    Vector3 normal;
    /// Negative while the colliders overlap.
    float separation = 0.0f;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

/// What OnCollisionEnter receives: the other side of a new contact, as seen from the receiving object.
struct Collision {
    static constexpr int MAX_CONTACTS = 4;

    Ref<Collider> collider;
    /// The other side's body, or none for a static collider.
    Ref<Rigidbody> rigidbody;
    /// The other side's velocity minus this side's, just before the contact was resolved (a ball dropped on the
    /// ground sees the ground coming up).
    Vector3 relativeVelocity;
    std::array<ContactPoint, MAX_CONTACTS> contacts{};
    int contactCount = 0;

    const ContactPoint& GetContact(int index) const { return contacts[static_cast<size_t>(index)]; }
    GameObject* gameObject() const;
};

} // namespace kindling

/*
 * Ties a collider's stay in the physics world to its enabled state: enabling adds it, disabling or
 * destruction removes it, and a changed property makes the world rebuild it. m_World is the shared
 * switch: while it is null, SetIsTrigger only stores its value and bounds falls back to a point.
 * The accessors of hits and collisions at the end pass a missing collider on as nullptr.
 */
#include "platform/physics/collider.h"

#include "platform/engine/engine.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"

namespace kindling {

Collider::Collider() = default;

Collider::~Collider() {
    LeaveWorld();
}

void Collider::LeaveWorld() {
    if (m_World) {
        m_World->RemoveCollider(*this);
    }
}

void Collider::OnEnable() {
    gameObject().engine().System<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
    LeaveWorld();
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == m_IsTrigger) {
        return;
    }
    m_IsTrigger = trigger;
    ShapeChanged(); // a trigger leaves its body's shape and gets an object of its own
}

void Collider::ShapeChanged() {
    if (m_World) {
        m_World->RebuildCollider(*this);
    }
}

Bounds Collider::bounds() const {
    if (m_World) {
        // Brings the world's poses up to date first, since the box is computed from Bullet's
        // transforms and not from the object's.
        m_World->SyncTransforms();
    }
    btVector3 lo, hi;
    if (m_Object) {
        m_Object->getCollisionShape()->getAabb(m_Object->getWorldTransform(), lo, hi);
    } else if (m_Shape && m_Body && m_Body->m_Compound && m_ChildIndex >= 0) {
        // A part of a compound has no world pose of its own: with an unrotated body at x = 10 and
        // the child at x = 2, the box is taken around x = 12.
        const btTransform pose =
            m_Body->m_Body->getWorldTransform() * m_Body->m_Compound->getChildTransform(m_ChildIndex);
        m_Shape->getAabb(pose, lo, hi);
    } else {
        return Bounds(transform().position(), Vector3::zero());
    }
    Bounds b;
    b.SetMinMax(FromBt(lo), FromBt(hi));
    return b;
}

Rigidbody* RaycastHit::rigidbody() const {
    const Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    const Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

GameObject* Collision::gameObject() const {
    const Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

} // namespace kindling

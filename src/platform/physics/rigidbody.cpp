/*
 * Keeps a body's settings in members and pushes them to its Bullet body whenever it has one. The
 * setters for mass, drag, gravity and kind store their value and call ApplySettings, which takes
 * the body out of the world, rewrites it and puts it back. Without a body, the velocity setters
 * keep their value as pending and forces are dropped; on a kinematic body both are ignored. Calls
 * that set motion also wake the body, since Bullet does not move a sleeping one.
 */
#include "platform/physics/rigidbody.h"

#include "platform/engine/engine.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

namespace kindling {

namespace {

/// Bullet damps by (1 - d) per second; the drag here divides the velocity by (1 + drag × step) every step.
float DampingFor(float drag, float step) {
    // Written as a negated test so that NaN also gives no damping.
    if (!(drag > 0.0f) || !(step > 0.0f)) {
        return 0.0f;
    }
    // Bullet scales the velocity by (1 - d)^step, so the factor of one step is raised to the
    // number of steps in a second. Drag 1 at a step of 0.02 gives 1/1.02 = 0.980, to the 50th
    // power 0.372, so d = 0.628.
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * step), 1.0f / step), 0.0f, 1.0f);
}

} // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (m_World) {
        m_World->RemoveBody(*this);
    }
}

void Rigidbody::OnEnable() {
    gameObject().engine().System<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (m_World) {
        m_World->RemoveBody(*this);
    }
}

void Rigidbody::ApplySettings() {
    if (!m_World || !m_Body) {
        return;
    }
    btDiscreteDynamicsWorld& world = m_World->bulletWorld();
    btRigidBody& body = *m_Body;
    // Bullet files a body as static or moving by its flags when it is added, so they change only
    // while it is out.
    if (body.isInWorld()) {
        world.removeRigidBody(&body);
    }
    // A mass of 0 makes Bullet set the static flag, so both flags start cleared.
    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (m_IsKinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags);
        body.setMassProps(m_Mass, ToBt(m_UnitInertia * m_Mass));
        // The state a kinematic body is given would keep it from ever sleeping once dynamic; other
        // states are left as they are.
        if (body.getActivationState() == DISABLE_DEACTIVATION) {
            body.forceActivationState(ACTIVE_TAG);
        }
    }
    // Without this flag addRigidBody would put the world's gravity over the body's own. Gravity is
    // set after the mass because Bullet stores it as a force.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(m_UseGravity && !m_IsKinematic ? ToBt(m_World->gravity()) : btVector3(0.0f, 0.0f, 0.0f));
    const float step = m_World->stepTime();
    body.setDamping(DampingFor(m_Drag, step), DampingFor(m_AngularDrag, step));
    body.updateInertiaTensor();
    world.addRigidBody(&body);
}

void Rigidbody::SetMass(float mass) {
    // Bullet takes a mass of 0 as static, so the floor keeps the body movable.
    m_Mass = std::max(mass, 1e-7f);
    ApplySettings();
}

void Rigidbody::SetDrag(float drag) {
    m_Drag = std::max(drag, 0.0f);
    ApplySettings();
}

void Rigidbody::SetAngularDrag(float drag) {
    m_AngularDrag = std::max(drag, 0.0f);
    ApplySettings();
}

void Rigidbody::SetUseGravity(bool use) {
    m_UseGravity = use;
    ApplySettings();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == m_IsKinematic) {
        return;
    }
    m_IsKinematic = kinematic;
    if (m_World) {
        m_World->SyncTransforms();
        m_World->SyncBody(*this, true);
    }
    ApplySettings();
    if (m_World) {
        // Pairs were judged for the old kind of body, those of the colliders that follow it too.
        m_World->RefreshFollowers(*this);
    }
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    m_MaxAngularVelocity = std::max(radiansPerSecond, 0.0f);
    // Sending the current spin through the setter applies the new cap: at 10 rad/s, a cap of 7
    // leaves 7.
    SetAngularVelocity(angularVelocity());
}

Vector3 Rigidbody::velocity() const {
    return m_Body ? FromBt(m_Body->getLinearVelocity()) : m_PendingVelocity;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (!m_Body) {
        m_PendingVelocity = velocity;
        return;
    }
    if (m_IsKinematic) {
        return;
    }
    m_Body->setLinearVelocity(ToBt(velocity));
    m_Body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return m_Body ? FromBt(m_Body->getAngularVelocity()) : m_PendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
    velocity = Vector3::ClampMagnitude(velocity, m_MaxAngularVelocity);
    if (!m_Body) {
        m_PendingAngularVelocity = velocity;
        return;
    }
    if (m_IsKinematic) {
        return;
    }
    m_Body->setAngularVelocity(ToBt(velocity));
    m_Body->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    if (!m_Body) {
        return m_PendingVelocity;
    }
    // Bullet wants the offset from the centre of mass in world axes and adds spin × offset: 2
    // rad/s about Y adds 2 m/s at 1 m along X.
    return FromBt(m_Body->getVelocityInLocalPoint(ToBt(worldPoint) - m_Body->getWorldTransform().getOrigin()));
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!m_Body || m_IsKinematic) {
        return;
    }
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force:
        m_Body->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        m_Body->applyCentralForce(f * m_Mass);
        break;
    case ForceMode::Impulse:
        m_Body->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        // With mass 4, a change of 3 m/s becomes an impulse of 12, which Bullet divides by 4
        // again.
        m_Body->applyCentralImpulse(f * m_Mass);
        break;
    }
    m_Body->activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (!m_Body || m_IsKinematic) {
        return;
    }
    const btVector3 f = ToBt(force);
    const btVector3 arm = ToBt(position) - m_Body->getWorldTransform().getOrigin();
    switch (mode) {
    case ForceMode::Force:
        m_Body->applyForce(f, arm);
        break;
    case ForceMode::Acceleration:
        m_Body->applyForce(f * m_Mass, arm);
        break;
    case ForceMode::Impulse:
        m_Body->applyImpulse(f, arm);
        break;
    case ForceMode::VelocityChange:
        m_Body->applyImpulse(f * m_Mass, arm);
        break;
    }
    m_Body->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!m_Body || m_IsKinematic) {
        return;
    }
    const btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::Force:
        m_Body->applyTorque(t);
        break;
    case ForceMode::Acceleration:
        m_Body->applyTorque(t * m_Mass);
        break;
    case ForceMode::Impulse:
        m_Body->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        // Adds to the spin directly, so the inertia plays no part.
        m_Body->setAngularVelocity(m_Body->getAngularVelocity() + t);
        break;
    }
    m_Body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return m_Body && m_Body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!m_Body || m_IsKinematic) {
        return;
    }
    // Cleared so that the body does not resume its old motion when woken.
    m_Body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    m_Body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    m_Body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (m_Body) {
        m_Body->activate(true);
    }
}

Vector3 Rigidbody::position() const {
    if (m_World) {
        m_World->SyncTransforms();
    }
    return m_Body ? FromBt(m_Body->getWorldTransform().getOrigin()) : transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (m_World) {
        m_World->SyncTransforms();
    }
    // The body's turn is the object's turn times m_Principal, so the inverse goes on the right:
    // 120° with a principal turn of 90° about the same axis gives 30°.
    return m_Body ? FromBt(m_Body->getWorldTransform().getRotation() * ToBt(m_Principal).inverse())
                  : transform().rotation();
}

} // namespace kindling

#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

#include <memory>
#include <vector>

class btRigidBody;
class btCompoundShape;

namespace kindling {

class Collider;
class PhysicsWorld;

/// How AddForce treats its vector: a force or acceleration acts over the next physics step; an impulse or velocity
/// change acts at once.
enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

/// Puts the object under the physics simulation. After each physics step the transform takes the body's pose; a
/// kinematic body instead follows its transform and pushes dynamic bodies out of its way. The body's shape is made
/// of the solid convex colliders on its object and below it (down to the next body); its centre of mass is the
/// object's origin, and the layer matrix judges its contacts by the body object's layer (queries still see each
/// part's own layer). It spins with the inertia of its own shapes: the mass is shared among the parts by volume
/// (a body without parts uses the solids of the mesh colliders that follow it), about the principal axes of the
/// whole. Velocities are in metres and radians per second.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return m_Mass; }
    void SetMass(float mass);
    /// Linear drag: each step the velocity is divided by (1 + drag × step time).
    float drag() const { return m_Drag; }
    void SetDrag(float drag);
    float angularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return m_UseGravity; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    /// Cap on the angular speed, applied after every step and to SetAngularVelocity.
    float maxAngularVelocity() const { return m_MaxAngularVelocity; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    Vector3 velocity() const;
    void SetVelocity(Vector3 velocity);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 velocity);
    /// The velocity of the body's material at a world point, rotation included.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    Vector3 position() const;
    Quaternion rotation() const;

    void OnEnable() override;
    void OnDisable() override;

    /// Its designer fields (see the component registry).
    static void DescribeFields(FieldList<Component, Rigidbody>& fields);

private:
    friend class PhysicsWorld;
    friend class Collider;

    void ApplySettings();

    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    float m_MaxAngularVelocity = 7.0f;
    // Velocity set before the body is in a world, handed over when it enters.
    Vector3 m_PendingVelocity;
    Vector3 m_PendingAngularVelocity;

    // Kept by the physics world while registered.
    PhysicsWorld* m_World = nullptr;
    std::unique_ptr<btRigidBody> m_Body;
    std::unique_ptr<btCompoundShape> m_Compound;
    std::vector<Collider*> m_Parts;
    /// Every collider whose attachedRigidbody is this body: its parts and the colliders that follow it.
    std::vector<Collider*> m_Attached;
    /// The next body of its object in the world's record of the transform.
    Rigidbody* m_NextOnObject = nullptr;
    int m_SyncedLayer = 0;
    /// The moments of inertia for a mass of 1, about the principal axes.
    Vector3 m_UnitInertia;
    /// The turn from the object's axes to the principal axes of its inertia, which the Bullet body takes.
    Quaternion m_Principal = Quaternion::identity();
    Vector3 m_SyncedPosition;
    Quaternion m_SyncedRotation;
    Vector3 m_PreStepVelocity;
    Vector3 m_PreStepAngularVelocity;
};

} // namespace kindling

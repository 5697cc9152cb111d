#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/bounds.h"

#include <memory>

class btCollisionShape;
class btCollisionObject;

namespace kindling {

class PhysicsWorld;
class Rigidbody;

/// The shape of an object in the physics world, placed by the object's transform (position, rotation, world scale)
/// and filtered by its layer. A collider takes part while it is enabled on an active object: OnEnable adds it to
/// the engine's physics world, OnDisable removes it (sending the trigger exits of its pairs at once).
///
/// A solid convex collider under a Rigidbody (on the body's object or below it) becomes part of that body; a
/// trigger, mesh or terrain collider under a body follows the body without adding to its mass. Any other
/// collider is static. Setters rebuild the shape at once, so the next query sees the change.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);

    /// The world-space box around the collider (empty at the object's position while it is not in the world).
    Bounds bounds() const;
    /// The body this collider belongs to or follows, or nullptr.
    Rigidbody* attachedRigidbody() const { return m_Body; }
    /// Whether it is in the physics world now.
    bool registered() const { return m_World != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

    /// Mesh and terrain colliders can never be part of a moving body's shape.
    virtual bool concave() const { return false; }

protected:
    /// The designer fields every kind of collider has, for the DescribeFields of each kind.
    template <typename T>
    static void DescribeColliderFields(FieldList<Component, T>& fields) {
        fields.Field("m_IsTrigger", &Collider::m_IsTrigger);
    }
    /// The shape in the collider's space with the world scale `scale` applied, and its pose relative to the
    /// transform (the collider's centre). Null when the collider has nothing to collide with (an empty mesh).
    virtual std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale, Vector3& offset, Quaternion& turn) = 0;
    /// Subclasses call this from their setters.
    void ShapeChanged();
    /// Leaves the physics world now; subclasses that own shape data call it first in their destructors.
    void LeaveWorld();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class CharacterController;

    bool m_IsTrigger = false;
    /// Set by CharacterController: the capsule moves by itself and can take part in trigger pairs.
    bool m_IsController = false;

    // Kept by the physics world while registered.
    PhysicsWorld* m_World = nullptr;
    size_t m_Index = 0;
    std::unique_ptr<btCollisionShape> m_Shape;
    /// The collider's own object in the world; null while it is a part of its body's shape.
    std::unique_ptr<btCollisionObject> m_Object;
    Rigidbody* m_Body = nullptr;
    int m_ChildIndex = -1;
    Transform* m_SyncedParent = nullptr;
    Vector3 m_ShapeScale;
    Vector3 m_Offset;
    Quaternion m_Turn;
    Vector3 m_SyncedPosition;
    Quaternion m_SyncedRotation;
    int m_SyncedLayer = 0;
    /// The next collider of its object in the world's record of the transform.
    Collider* m_NextOnObject = nullptr;
};

} // namespace kindling

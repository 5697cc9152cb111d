/*
 * Binds the keys of designer data to the members of the physics components and enters those
 * components in the registry. Each DescribeFields adds pairs of key and member pointer to the list
 * it is given; the collider types and the character controller first add the fields they have in
 * common. The keys are plain strings, independent of the member names, so renaming a member leaves
 * existing data readable while changing a key does not.
 */
#include "platform/physics/physics_components.h"

#include "platform/data/component_registry.h"
#include "platform/data/field_table.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain_collider.h"

namespace kindling {

// The field names are the names designer data uses for these components (see README's collider fields).

void BoxCollider::DescribeFields(FieldList<Component, BoxCollider>& fields) {
    DescribeColliderFields(fields);
    fields.Field("m_Center", &BoxCollider::m_Center).Field("m_Size", &BoxCollider::m_Size);
}

void SphereCollider::DescribeFields(FieldList<Component, SphereCollider>& fields) {
    DescribeColliderFields(fields);
    fields.Field("m_Center", &SphereCollider::m_Center).Field("m_Radius", &SphereCollider::m_Radius);
}

void CapsuleCollider::DescribeFields(FieldList<Component, CapsuleCollider>& fields) {
    DescribeColliderFields(fields);
    fields.Field("m_Center", &CapsuleCollider::m_Center)
        .Field("m_Radius", &CapsuleCollider::m_Radius)
        .Field("m_Height", &CapsuleCollider::m_Height)
        .Field("m_Direction", &CapsuleCollider::m_Direction);
}

void MeshCollider::DescribeFields(FieldList<Component, MeshCollider>& fields) {
    DescribeColliderFields(fields);
    // Key and member differ here: data says m_Mesh, the class says m_MeshAsset. The key has to
    // stay as it is for existing data to match.
    fields.Field("m_Mesh", &MeshCollider::m_MeshAsset);
}

void TerrainCollider::DescribeFields(FieldList<Component, TerrainCollider>& fields) {
    DescribeColliderFields(fields);
    // As with the mesh, the data key is m_TerrainData although the member is m_TerrainAsset.
    fields.Field("m_TerrainData", &TerrainCollider::m_TerrainAsset);
}

void CharacterController::DescribeFields(FieldList<Component, CharacterController>& fields) {
    // The controller takes the shared collider fields too, so it is set up in data like the other
    // colliders.
    DescribeColliderFields(fields);
    fields.Field("m_Height", &CharacterController::m_Height)
        .Field("m_Radius", &CharacterController::m_Radius)
        .Field("m_Center", &CharacterController::m_Center)
        .Field("m_SlopeLimit", &CharacterController::m_SlopeLimit)
        .Field("m_StepOffset", &CharacterController::m_StepOffset)
        .Field("m_SkinWidth", &CharacterController::m_SkinWidth)
        .Field("m_MinMoveDistance", &CharacterController::m_MinMoveDistance);
}

void Rigidbody::DescribeFields(FieldList<Component, Rigidbody>& fields) {
    // A body is no collider, so the shared collider fields are left out. m_IsKinematic and
    // m_MaxAngularVelocity steer PhysicsWorld::FixedStep: the first keeps the step from writing
    // the transform, the second caps the spin after it.
    fields.Field("m_Mass", &Rigidbody::m_Mass)
        .Field("m_Drag", &Rigidbody::m_Drag)
        .Field("m_AngularDrag", &Rigidbody::m_AngularDrag)
        .Field("m_UseGravity", &Rigidbody::m_UseGravity)
        .Field("m_IsKinematic", &Rigidbody::m_IsKinematic)
        .Field("m_MaxAngularVelocity", &Rigidbody::m_MaxAngularVelocity);
}

// A new physics component needs its own line here as well as a DescribeFields.
void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<BoxCollider>();
    registry.Register<SphereCollider>();
    registry.Register<CapsuleCollider>();
    registry.Register<MeshCollider>();
    registry.Register<TerrainCollider>();
    registry.Register<CharacterController>();
    registry.Register<Rigidbody>();
}

} // namespace kindling

#pragma once

#include "platform/data/designer_fields.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision_mesh.h"

#include <memory>

class btTriangleIndexVertexArray;

namespace kindling {

/// A static triangle surface. Hits report the triangle's index in the mesh. Surfaces are two-sided: a ray meets a
/// triangle from either side. Under a body it follows the body but never adds to its shape.
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    const std::shared_ptr<const CollisionMesh>& sharedMesh() const { return m_Mesh; }
    void SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh);
    bool concave() const override { return true; }
    /// The "Mesh" asset designer data names; its triangles are taken when the collider is enabled without a mesh.
    const AssetRef<CollisionMeshAsset>& meshAsset() const { return m_MeshAsset; }

    void OnEnable() override;

    /// Its designer fields (see the component registry).
    static void DescribeFields(FieldList<Component, MeshCollider>& fields);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale, Vector3& offset, Quaternion& turn) override;

private:
    AssetRef<CollisionMeshAsset> m_MeshAsset;
    std::shared_ptr<const CollisionMesh> m_Mesh;
    std::unique_ptr<btTriangleIndexVertexArray> m_Triangles;
    std::unique_ptr<btCollisionShape> m_Unscaled;
    std::weak_ptr<const CollisionMesh> m_BuiltFor;
};

} // namespace kindling

/*
 * Builds a mesh collider's shape in two layers: a triangle tree made once per mesh, and a light
 * wrapper carrying the scale, made on each CreateShape call. A new scale therefore costs no new
 * tree. Each layer points into the next without owning it, from wrapper to tree to index array to
 * the mesh's own vectors, so they must be let go in that order.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/engine/engine.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_assets.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <cmath>

namespace kindling {

static_assert(sizeof(Vector3) == 3 * sizeof(float), "Bullet reads the mesh's vertices in place");

MeshCollider::MeshCollider() = default;

MeshCollider::~MeshCollider() {
    // Must happen here: the tree and the index array are members of this class and are gone by the
    // time the base destructor runs.
    LeaveWorld();
}

void MeshCollider::SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh) {
    // The old triangles stay alive until the shape built on them is gone.
    std::shared_ptr<const CollisionMesh> old = std::move(m_Mesh);
    m_Mesh = std::move(mesh);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(Vector3 scale, Vector3&, Quaternion&) {
    if (!m_Mesh || m_Mesh->triangles.empty()) {
        m_Unscaled.reset();
        m_Triangles.reset();
        m_BuiltFor.reset();
        return nullptr;
    }
    // A weak reference does not keep a dropped mesh alive, and once expired it cannot match a new
    // mesh that happens to reuse the old address.
    if (m_BuiltFor.lock() != m_Mesh || !m_Unscaled) {
        const auto& mesh = *m_Mesh;
        const int vertexCount = static_cast<int>(mesh.vertices.size());
        bool valid = mesh.triangles.size() % 3 == 0;
        for (size_t i = 0; valid && i < mesh.triangles.size(); ++i) {
            // Bullet follows these indices straight into the vertex array. As the list is not
            // empty, passing also proves there is a vertex 0 to point at below.
            valid = mesh.triangles[i] >= 0 && mesh.triangles[i] < vertexCount;
        }
        if (!valid) {
            Log::Error("MeshCollider on \"" + gameObject().name() +
                       "\": the mesh's triangle list must hold three vertex indices per triangle, each naming one of "
                       "its " +
                       std::to_string(vertexCount) + " vertices; the collider stays empty.");
            return nullptr;
        }
        // The old tree goes before the array it reads is replaced.
        m_Unscaled.reset();
        m_Triangles = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(mesh.triangles.size() / 3), const_cast<int*>(mesh.triangles.data()),
            static_cast<int>(3 * sizeof(int)), vertexCount, const_cast<btScalar*>(&mesh.vertices[0].x),
            static_cast<int>(sizeof(Vector3)));
        m_Unscaled = std::make_unique<btBvhTriangleMeshShape>(m_Triangles.get(), true);
        m_BuiltFor = m_Mesh;
    }
    return std::make_unique<btScaledBvhTriangleMeshShape>(static_cast<btBvhTriangleMeshShape*>(m_Unscaled.get()),
                                                          ToBt(scale));
}

void MeshCollider::OnEnable() {
    // A mesh set from code wins over the asset. The lookup has to come before the base call, which
    // adds the collider to the world.
    if (!m_Mesh && !m_MeshAsset.empty()) {
        m_Mesh = gameObject().engine().System<PhysicsAssets>().Mesh(m_MeshAsset.name,
                                                                    "MeshCollider on \"" + gameObject().name() + "\"");
    }
    Collider::OnEnable();
}

} // namespace kindling

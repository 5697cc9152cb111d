#pragma once

#include "platform/math/vector3.h"

#include <vector>

namespace kindling {

/// Triangles for a mesh collider: vertices in the object's local space and three vertex indices per triangle.
/// Shared between colliders as a const value; a collider keeps the mesh it was given alive.
struct CollisionMesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
};

/// Meshes as designer data: a "Mesh" asset of the catalogue with the properties
/// {"vertices": [[x, y, z], ...], "triangles": [three vertex indices per triangle]}.
struct CollisionMeshAsset {
    static constexpr const char* kAssetKind = "Mesh";
};

} // namespace kindling

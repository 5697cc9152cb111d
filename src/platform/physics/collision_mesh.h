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

} // namespace kindling

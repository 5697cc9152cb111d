#pragma once

#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/physics/bounds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kindling {

/// Triangles in the object's own space. A triangle's front is the side from which its corners run clockwise, so
/// Cross(b - a, c - a) points out of the front (the engine is left-handed). Meshes are shared and never change
/// once made.
struct Mesh {
    std::string name;
    std::vector<Vector3> vertices;
    /// One per vertex, unit length.
    std::vector<Vector3> normals;
    /// One per vertex.
    std::vector<Vector2> uv;
    /// Three vertex indices per triangle.
    std::vector<uint32_t> triangles;
    /// The box round the vertices.
    Bounds bounds;

    size_t triangleCount() const { return triangles.size() / 3; }
    /// Sets `bounds` from the vertices.
    void RecalculateBounds();
    /// Normals from the triangles, each vertex the area-weighted mean of its faces'.
    void RecalculateNormals();

    // The built-in shapes, each centred on the origin at the common sizes: a 1 m box; a sphere of 1 m across; a
    // capsule and a cylinder 2 m tall and 1 m across, upright; a 10 m plane facing up; a 1 m quad facing -Z (seen
    // from a camera looking along +Z).
    static Mesh Box();
    static Mesh Sphere(int slices = 24, int stacks = 16);
    static Mesh Capsule(int slices = 24, int capStacks = 8);
    static Mesh Cylinder(int slices = 24);
    static Mesh Plane(int cells = 10);
    static Mesh Quad();
};

using MeshPtr = std::shared_ptr<const Mesh>;

} // namespace kindling

#pragma once

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kindling {

/// Navigation areas. A source triangle carries one; polygons of the baked mesh keep it, and queries and agents
/// choose which areas they may use with a mask (bit `1 << area`). Areas run from 0 to MAX_AREAS - 1.
struct NavArea {
    static constexpr uint8_t WALKABLE = 0;
    /// Blocks like any other geometry but never becomes walkable surface.
    static constexpr uint8_t NOT_WALKABLE = 1;
    static constexpr uint8_t JUMP = 2;
    static constexpr int MAX_AREAS = 16;
    static constexpr int ALL_AREAS = -1;
};

/// The geometry a navigation mesh is baked from: world-space triangles, each with an area. The scene's static
/// colliders are collected into one of these when a scene loads; tests and tools fill it with the helpers.
///
/// Winding: a triangle faces the side from which its corners a, b, c run clockwise (Cross(b - a, c - a) points
/// out of its front), as the engine's meshes do. Only triangles facing up, within the walkable slope, become
/// walkable; every triangle, whichever way it faces, is solid.
class NavMeshSource {
public:
    /// The world's bounds: geometry is baked only while every coordinate is finite and within this many metres of
    /// the origin. Farther out a float no longer resolves the bake's cells, and tile counts would overflow.
    static constexpr float WORLD_EXTENT = 1e6f;

    /// A point in the source's growth, to check or take back what was added after it.
    struct Mark {
        size_t vertices;
        size_t triangles;
    };

    void AddTriangle(Vector3 a, Vector3 b, Vector3 c, uint8_t area = NavArea::WALKABLE);
    /// An indexed mesh; `indices` holds three entries per triangle into `vertices`. Out-of-range indices drop
    /// their triangle with a logged error naming `where`.
    void AddMesh(const std::vector<Vector3>& vertices, const std::vector<int>& indices, uint8_t area,
                 const char* where = "mesh");
    /// A solid box of full size `size` centred on `center`, turned by `rotation`: six outward-facing sides.
    void AddBox(Vector3 center, Vector3 size, Quaternion rotation = Quaternion::identity(),
                uint8_t area = NavArea::WALKABLE);
    /// A flat rectangle facing up, `sizeX` by `sizeZ`, centred on `center`.
    void AddGround(Vector3 center, float sizeX, float sizeZ, uint8_t area = NavArea::WALKABLE);
    /// A height field facing up: `resolution` x `resolution` samples in rows along z (heights[z * resolution +
    /// x]), each a fraction of `size.y`, spread over size.x by size.z from `corner`. Too few samples for the
    /// resolution are logged as an error naming `where` and nothing is added.
    void AddHeightField(Vector3 corner, int resolution, Vector3 size, const std::vector<float>& heights,
                        uint8_t area = NavArea::WALKABLE, const char* where = "height field");
    void Clear();

    /// x, y, z of every vertex, in order.
    const std::vector<float>& vertices() const { return m_Vertices; }
    /// Three vertex indices per triangle.
    const std::vector<int>& triangles() const { return m_Triangles; }
    /// One area per triangle.
    const std::vector<uint8_t>& areas() const { return m_Areas; }
    int triangleCount() const { return static_cast<int>(m_Areas.size()); }
    int vertexCount() const { return static_cast<int>(m_Vertices.size() / 3); }
    bool empty() const { return m_Areas.empty(); }

    Mark mark() const { return {m_Vertices.size(), m_Areas.size()}; }
    /// Whether every vertex added since `since` lies within the world's bounds (WORLD_EXTENT).
    bool WithinWorld(Mark since = Mark{0, 0}) const;
    /// Drops everything added since `since`.
    void Truncate(Mark since);

    /// The corners of the bounding box of all vertices; false when there are none.
    bool Bounds(Vector3& min, Vector3& max) const;

private:
    int AddVertex(Vector3 v);

    std::vector<float> m_Vertices;
    std::vector<int> m_Triangles;
    std::vector<uint8_t> m_Areas;
};

} // namespace kindling

/*
 * Gathers world-space triangles into three arrays that grow together: coordinates, vertex indices
 * and one area byte per triangle. The adders append vertices first, then indices shifted by the
 * vertex count from before, then the areas, so a triangle's number is its place in m_Areas and its
 * indices start at three times that number. Vertices are not merged, even where positions
 * coincide. A Mark names a prefix of these arrays, which lets WithinWorld test only the later
 * additions and Truncate take them back.
 */
#include "platform/navigation/nav_mesh_source.h"

#include "platform/engine/log.h"

#include <cmath>
#include <string>

namespace kindling {

int NavMeshSource::AddVertex(Vector3 v) {
    m_Vertices.push_back(v.x);
    m_Vertices.push_back(v.y);
    m_Vertices.push_back(v.z);
    // The index is the vertex count after the push, less one: nine floats give 9 / 3 - 1 = 2.
    return static_cast<int>(m_Vertices.size() / 3 - 1);
}

void NavMeshSource::AddTriangle(Vector3 a, Vector3 b, Vector3 c, uint8_t area) {
    const int ia = AddVertex(a);
    const int ib = AddVertex(b);
    const int ic = AddVertex(c);
    m_Triangles.insert(m_Triangles.end(), {ia, ib, ic});
    m_Areas.push_back(area);
}

void NavMeshSource::AddMesh(const std::vector<Vector3>& vertices, const std::vector<int>& indices, uint8_t area,
                            const char* where) {
    if (indices.size() % 3 != 0) {
        Log::Error(std::string("NavMeshSource: ") + where + ": " + std::to_string(indices.size()) +
                   " indices is not a whole number of triangles; the last ones are dropped");
    }
    // Taken before the vertices go in, because the mesh's indices count from its own first vertex.
    // With 10 vertices already present, index 2 becomes 12.
    const int base = vertexCount();
    for (const Vector3& v : vertices) {
        AddVertex(v);
    }
    const int count = static_cast<int>(vertices.size());
    // Leftover indices are never read: with 7 of them, i takes 0 and 3 and the last is skipped.
    // Adding to i rather than subtracting from the unsigned size keeps an empty list from wrapping
    // round.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            Log::Error(std::string("NavMeshSource: ") + where + ": triangle " + std::to_string(i / 3) +
                       " has a vertex index outside 0.." + std::to_string(count - 1) + "; dropped");
            // The mesh's vertices stay even if all its triangles are dropped, so they still count
            // in Bounds and WithinWorld.
            continue;
        }
        m_Triangles.insert(m_Triangles.end(), {base + a, base + b, base + c});
        m_Areas.push_back(area);
    }
}

void NavMeshSource::AddBox(Vector3 center, Vector3 size, Quaternion rotation, uint8_t area) {
    const Vector3 h = size * 0.5f;
    Vector3 c[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the signs: i = 5 (binary 101) is +x, -y, +z. kFaces depends on this
        // numbering.
        const Vector3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        c[i] = center + rotation * local;
    }
    // Each face as a quad p0 p1 p2 p3, clockwise seen from outside.
    static constexpr int kFaces[6][4] = {
        {2, 6, 7, 3}, // top (+y)
        {0, 1, 5, 4}, // bottom (-y)
        {1, 3, 7, 5}, // +x
        {0, 4, 6, 2}, // -x
        {4, 5, 7, 6}, // +z
        {0, 2, 3, 1}, // -z
    };
    const int base = vertexCount();
    for (const Vector3& v : c) {
        AddVertex(v);
    }
    for (const auto& f : kFaces) {
        // Both halves share the diagonal p0 to p2 and keep the quad's winding.
        m_Triangles.insert(m_Triangles.end(), {base + f[0], base + f[1], base + f[2]});
        m_Triangles.insert(m_Triangles.end(), {base + f[0], base + f[2], base + f[3]});
        m_Areas.push_back(area);
        m_Areas.push_back(area);
    }
}

void NavMeshSource::AddGround(Vector3 center, float sizeX, float sizeZ, uint8_t area) {
    const float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
    const Vector3 a = center + Vector3(-hx, 0, -hz);
    const Vector3 b = center + Vector3(-hx, 0, hz);
    const Vector3 c = center + Vector3(hx, 0, hz);
    const Vector3 d = center + Vector3(hx, 0, -hz);
    const int base = vertexCount();
    AddVertex(a);
    AddVertex(b);
    AddVertex(c);
    AddVertex(d);
    m_Triangles.insert(m_Triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    m_Areas.push_back(area);
    m_Areas.push_back(area);
}

void NavMeshSource::AddHeightField(Vector3 corner, int resolution, Vector3 size, const std::vector<float>& heights,
                                   uint8_t area, const char* where) {
    // A resolution below 2 is refused first, so a negative one never reaches the unsigned product
    // and the division by resolution - 1 stays valid.
    if (resolution < 2 || heights.size() < static_cast<size_t>(resolution) * static_cast<size_t>(resolution)) {
        Log::Error(std::string("NavMeshSource: ") + where + ": " + std::to_string(heights.size()) +
                   " heights for a resolution of " + std::to_string(resolution) + "; nothing added");
        return;
    }
    const int base = vertexCount();
    // There is one gap fewer than samples: 5 samples over 8 metres stand 2 metres apart.
    const float stepX = size.x / static_cast<float>(resolution - 1);
    const float stepZ = size.z / static_cast<float>(resolution - 1);
    for (int z = 0; z < resolution; ++z) {
        for (int x = 0; x < resolution; ++x) {
            const float h = heights[static_cast<size_t>(z * resolution + x)] * size.y;
            AddVertex(corner + Vector3(static_cast<float>(x) * stepX, h, static_cast<float>(z) * stepZ));
        }
    }
    for (int z = 0; z + 1 < resolution; ++z) {
        for (int x = 0; x + 1 < resolution; ++x) {
            const int p00 = base + z * resolution + x;
            const int p10 = p00 + 1;
            const int p01 = p00 + resolution;
            const int p11 = p01 + 1;
            m_Triangles.insert(m_Triangles.end(), {p00, p01, p11, p00, p11, p10});
            m_Areas.push_back(area);
            m_Areas.push_back(area);
        }
    }
}

void NavMeshSource::Clear() {
    m_Vertices.clear();
    m_Triangles.clear();
    m_Areas.clear();
}

bool NavMeshSource::Bounds(Vector3& min, Vector3& max) const {
    if (m_Vertices.empty()) {
        return false;
    }
    min = max = Vector3(m_Vertices[0], m_Vertices[1], m_Vertices[2]);
    for (size_t i = 3; i + 2 < m_Vertices.size(); i += 3) {
        const Vector3 v(m_Vertices[i], m_Vertices[i + 1], m_Vertices[i + 2]);
        min = Vector3::Min(min, v);
        max = Vector3::Max(max, v);
    }
    return true;
}

bool NavMeshSource::WithinWorld(Mark since) const {
    // Mark::vertices counts floats, not whole vertices, so it indexes m_Vertices directly.
    for (size_t i = since.vertices; i < m_Vertices.size(); ++i) {
        // Written so that NaN fails too.
        if (!(std::fabs(m_Vertices[i]) <= WORLD_EXTENT)) {
            return false;
        }
    }
    return true;
}

void NavMeshSource::Truncate(Mark since) {
    // Only ever shrinks: a mark from before a Clear may exceed the present size, and resizing to
    // it would add zeros.
    if (since.vertices < m_Vertices.size()) {
        m_Vertices.resize(since.vertices);
    }
    if (since.triangles < m_Areas.size()) {
        m_Areas.resize(since.triangles);
        m_Triangles.resize(since.triangles * 3);
    }
}

} // namespace kindling

/*
 * Builds simple shapes as indexed triangles and derives bounds and normals from vertices. The
 * shape functions append to one mesh through shared helpers for quads, rings and discs, which
 * offset their indices by the vertices already present, so parts can be combined. Triangles run
 * clockwise as seen from the front, and each vertex gets a normal and a uv at the same index. The
 * shapes set their own normals and finish with RecalculateBounds, which has to run after the last
 * vertex is added.
 */
#include "platform/render/mesh.h"

#include "platform/math/mathf.h"

#include <cmath>

namespace kindling {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds();
        return;
    }
    // Seeded from the first vertex, not from zero, so a mesh away from the origin does not have
    // its box stretched to include it.
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds.SetMinMax(lo, hi);
}

// Replaces all normals. Every index must be below the vertex count. Faces sharing a vertex index
// are smoothed together, while separate vertices at the same spot keep a hard edge.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::zero());
    // One or two leftover indices are ignored: with 7, t takes 0 and 3 only.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vector3 a = vertices[triangles[t]], b = vertices[triangles[t + 1]], c = vertices[triangles[t + 2]];
        // Left unnormalized on purpose of weighting: its length is twice the triangle's area, so
        // large faces count for more in the sum.
        const Vector3 face = Vector3::Cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) {
            normals[triangles[t + k]] += face;
        }
    }
    for (Vector3& n : normals) {
        // Vertices that no triangle uses, or whose faces have no area or cancel out, have no
        // direction to normalize and get up.
        n = n.sqrMagnitude() > 0.0f ? n.normalized() : Vector3::up();
    }
}

namespace {

/// Adds a quad a-b-c-d, given clockwise as seen from its front, with its normal and corner uvs.
void AddQuad(Mesh& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    const Vector3 corners[4] = {a, b, c, d};
    const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        mesh.vertices.push_back(corners[i]);
        mesh.normals.push_back(normal);
        mesh.uv.push_back(uvs[i]);
    }
    // Splits the quad along a-c into a-b-c and a-c-d, both wound like the quad itself.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        mesh.triangles.push_back(base + i);
    }
}

/// A grid of rings round the Y axis: ring r at height heights[r], radius radii[r], with its normals; consecutive
/// rings are joined so the outside is the front.
void AddRings(Mesh& mesh, int slices, const std::vector<float>& heights, const std::vector<float>& radii,
              const std::vector<Vector2>& normalsRY) {
    // The three lists need equal lengths and at least two rings, since v divides by rings - 1;
    // slices must be above 0. Heights must rise from ring to ring for the outside to be the front.
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    const auto rings = heights.size();
    for (size_t r = 0; r < rings; ++r) {
        // One vertex more than there are slices: the last repeats the first one's place but has u
        // 1 instead of 0, so a texture closes at the seam without running backwards.
        for (int s = 0; s <= slices; ++s) {
            const float angle = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(slices);
            const float cx = std::cos(angle), cz = std::sin(angle);
            mesh.vertices.emplace_back(cx * radii[r], heights[r], cz * radii[r]);
            // In normalsRY, x is the part pointing away from the axis, turned here to the vertex's
            // angle, and y is the part along the axis.
            mesh.normals.push_back(Vector3(cx * normalsRY[r].x, normalsRY[r].y, cz * normalsRY[r].x).normalized());
            mesh.uv.emplace_back(static_cast<float>(s) / static_cast<float>(slices),
                                 static_cast<float>(r) / static_cast<float>(rings - 1));
        }
    }
    // Vertices per ring, so slice s of ring r is at base + r * row + s. With 4 slices a row is 5,
    // and ring 2 starts at base + 10.
    const auto row = static_cast<uint32_t>(slices + 1);
    for (uint32_t r = 0; r + 1 < rings; ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s) {
            const uint32_t a = base + r * row + s, b = a + 1, c = a + row, d = c + 1;
            // Angle grows from +X towards +Z, left to right as seen from outside: a, c, d runs clockwise.
            for (uint32_t i : {a, c, d, a, d, b}) {
                mesh.triangles.push_back(i);
            }
        }
    }
}

/// A flat disc at height y facing up (+1) or down (-1).
void AddDisc(Mesh& mesh, int slices, float y, float radius, float facing) {
    // The centre vertex comes first and the rim follows it, so rim vertex s is at centre + 1 + s.
    const auto centre = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.emplace_back(0.0f, y, 0.0f);
    mesh.normals.emplace_back(0.0f, facing, 0.0f);
    mesh.uv.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= slices; ++s) {
        const float angle = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(slices);
        mesh.vertices.emplace_back(std::cos(angle) * radius, y, std::sin(angle) * radius);
        mesh.normals.emplace_back(0.0f, facing, 0.0f);
        mesh.uv.emplace_back(0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle));
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s) {
        const uint32_t a = centre + 1 + s, b = a + 1;
        // Seen from above, the rim's angle grows anticlockwise, so the upward disc takes b before
        // a; the downward one is seen from below and keeps the order.
        if (facing > 0.0f) {
            mesh.triangles.insert(mesh.triangles.end(), {centre, b, a});
        } else {
            mesh.triangles.insert(mesh.triangles.end(), {centre, a, b});
        }
    }
}

/// Rings of a hemisphere of `radius` centred at height `centre`, from its pole to its equator or back.
void HemisphereRings(int stacks, float radius, float centre, bool top, std::vector<float>& heights,
                     std::vector<float>& radii, std::vector<Vector2>& normals) {
    for (int i = 0; i <= stacks; ++i) {
        // From the bottom pole up to the equator, or from the equator up to the top pole.
        const float t = static_cast<float>(i) / static_cast<float>(stacks);
        // A latitude in radians: -90 to 0 degrees for the bottom half, 0 to 90 for the top.
        // Halfway up a bottom cap of radius 0.5 centred at -0.5 it is -45 degrees, giving height
        // about -0.854 and ring radius about 0.354.
        const float phi = top ? t * Mathf::PI * 0.5f : -Mathf::PI * 0.5f + t * Mathf::PI * 0.5f;
        heights.push_back(centre + std::sin(phi) * radius);
        radii.push_back(std::cos(phi) * radius);
        normals.emplace_back(std::cos(phi), std::sin(phi));
    }
}

} // namespace

// A cube of side 1 round the origin. Faces share no vertices, because each corner needs a
// different normal per face: 24 vertices and 36 indices.
Mesh Mesh::Box() {
    Mesh mesh;
    mesh.name = "Box";
    const float h = 0.5f;
    // Each face's corners clockwise as seen from outside.
    AddQuad(mesh, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, Vector3::back());
    AddQuad(mesh, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, Vector3::forward());
    AddQuad(mesh, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, Vector3::left());
    AddQuad(mesh, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, Vector3::right());
    AddQuad(mesh, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, Vector3::up());
    AddQuad(mesh, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, Vector3::down());
    mesh.RecalculateBounds();
    return mesh;
}

Mesh Mesh::Sphere(int slices, int stacks) {
    Mesh mesh;
    mesh.name = "Sphere";
    std::vector<float> heights, radii;
    std::vector<Vector2> normals;
    for (int i = 0; i <= stacks; ++i) {
        // Latitude from the bottom pole to the top, so the heights rise as AddRings needs. Two
        // stacks give heights -0.5, 0 and 0.5.
        const float phi = -Mathf::PI * 0.5f + Mathf::PI * static_cast<float>(i) / static_cast<float>(stacks);
        heights.push_back(std::sin(phi) * 0.5f);
        radii.push_back(std::cos(phi) * 0.5f);
        normals.emplace_back(std::cos(phi), std::sin(phi));
    }
    AddRings(mesh, slices, heights, radii, normals);
    mesh.RecalculateBounds();
    return mesh;
}

Mesh Mesh::Capsule(int slices, int capStacks) {
    Mesh mesh;
    mesh.name = "Capsule";
    std::vector<float> heights, radii;
    std::vector<Vector2> normals;
    // The bottom cap must come first to keep the heights rising. It ends at -0.5 and the top cap
    // starts at 0.5, both with radius 0.5, so the strip AddRings puts between those two rings is
    // the straight wall. The whole runs from -1 to 1.
    HemisphereRings(capStacks, 0.5f, -0.5f, false, heights, radii, normals);
    HemisphereRings(capStacks, 0.5f, 0.5f, true, heights, radii, normals);
    AddRings(mesh, slices, heights, radii, normals);
    mesh.RecalculateBounds();
    return mesh;
}

Mesh Mesh::Cylinder(int slices) {
    Mesh mesh;
    mesh.name = "Cylinder";
    // The wall's normals point straight out. The discs bring their own rim vertices with vertical
    // normals, which keeps the edges sharp.
    AddRings(mesh, slices, {-1.0f, 1.0f}, {0.5f, 0.5f}, {{1, 0}, {1, 0}});
    AddDisc(mesh, slices, 1.0f, 0.5f, 1.0f);
    AddDisc(mesh, slices, -1.0f, 0.5f, -1.0f);
    mesh.RecalculateBounds();
    return mesh;
}

Mesh Mesh::Plane(int cells) {
    Mesh mesh;
    mesh.name = "Plane";
    // The side stays 10 whatever the cell count, which must be at least 1. With 10 cells the step
    // is 1, giving 121 vertices and 200 triangles.
    const float size = 10.0f, step = size / static_cast<float>(cells);
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            mesh.vertices.emplace_back(-size * 0.5f + step * static_cast<float>(x), 0.0f,
                                       -size * 0.5f + step * static_cast<float>(z));
            mesh.normals.push_back(Vector3::up());
            mesh.uv.emplace_back(static_cast<float>(x) / static_cast<float>(cells),
                                 static_cast<float>(z) / static_cast<float>(cells));
        }
    }
    const auto row = static_cast<uint32_t>(cells + 1);
    for (uint32_t z = 0; z < static_cast<uint32_t>(cells); ++z) {
        for (uint32_t x = 0; x < static_cast<uint32_t>(cells); ++x) {
            const uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
            // Seen from above, +Z is up the view and +X right: a, c, d runs clockwise.
            mesh.triangles.insert(mesh.triangles.end(), {a, c, d, a, d, b});
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

Mesh Mesh::Quad() {
    Mesh mesh;
    mesh.name = "Quad";
    // A unit square in the XY plane whose front faces -Z; from the +Z side its winding is
    // anticlockwise.
    AddQuad(mesh, {-0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, Vector3::back());
    mesh.RecalculateBounds();
    return mesh;
}

} // namespace kindling

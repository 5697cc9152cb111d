#pragma once

#include "platform/navigation/nav_mesh_build_settings.h"
#include "platform/navigation/nav_mesh_path.h"
#include "platform/navigation/nav_mesh_source.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace kindling {

/// A baked navigation mesh and the queries on it. The mesh is a grid of tiles so that a whole city bakes in
/// pieces of bounded size. Queries reuse the buffers held here and allocate nothing but what a path result
/// needs to grow.
class NavMeshData {
public:
    /// Most polygons one path may cross; longer searches end in a partial path.
    static constexpr int MAX_PATH_POLYGONS = 4096;
    static constexpr int MAX_PATH_CORNERS = 512;
    /// Sampling radii beyond this are taken as this: the library visits every tile the search box touches.
    static constexpr float MAX_SAMPLE_DISTANCE = 1000.0f;

    NavMeshData();
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    /// Replaces the mesh with one baked from `source`. With a cache folder in the settings, a mesh baked earlier
    /// from the same source and settings is read back instead, and a new bake is stored there. False, with a
    /// logged error naming `where`, when nothing walkable comes out or the bake fails; the mesh is then empty.
    bool Bake(const NavMeshSource& source, const NavMeshBuildSettings& settings, std::string_view where);
    void Clear();
    bool empty() const { return m_Mesh == nullptr; }
    /// Changes with every bake: paths calculated on an older mesh are not followed.
    uint64_t version() const { return m_Version; }
    const NavMeshBuildSettings& settings() const { return m_Settings; }
    int tileCount() const;
    int polygonCount() const;
    /// Whether the last Bake read its mesh from the cache.
    bool loadedFromCache() const { return m_FromCache; }

    /// The nearest point of the mesh within `maxDistance` (at most MAX_SAMPLE_DISTANCE) of `source`, on an area
    /// in `areaMask`. False (and a hit at infinity) when there is none in reach.
    bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask);
    /// A path from `from` to `to` over the areas in `areaMask`. Both ends are first placed on the mesh within
    /// the query reach (queryExtents). True for a complete or partial path; false, with an invalid path, when
    /// either end is off the mesh.
    bool CalculatePath(Vector3 from, Vector3 to, int areaMask, NavMeshPath& path);
    /// Whether a point can be handed to the library: finite and within a million kilometres of the origin
    /// (beyond, its tile coordinates overflow).
    static bool Usable(Vector3 p) { return std::fabs(p.x) < 1e9f && std::fabs(p.y) < 1e9f && std::fabs(p.z) < 1e9f; }
    /// Half size of the box in which a point is placed onto the mesh for paths and agents.
    Vector3 queryExtents() const { return m_QueryExtents; }

    /// The raw library objects, for the crowd of agents and for measurements against the library itself.
    dtNavMesh* detourMesh() const { return m_Mesh; }
    dtNavMeshQuery* detourQuery() const { return m_Query; }
    /// The filter for `areaMask`, owned here; valid until the next call.
    const dtQueryFilter& FilterFor(int areaMask);

private:
    bool BakeTiles(const NavMeshSource& source, std::string_view where);
    bool SaveCache(const std::string& path) const;
    bool LoadCache(const std::string& path);
    std::string CachePath(const NavMeshSource& source) const;
    bool InitQuery(std::string_view where);

    NavMeshBuildSettings m_Settings;
    dtNavMesh* m_Mesh = nullptr;
    dtNavMeshQuery* m_Query = nullptr;
    std::unique_ptr<dtQueryFilter> m_Filter;
    Vector3 m_QueryExtents{1.0f, 2.0f, 1.0f};
    uint64_t m_Version = 0;
    bool m_FromCache = false;
    std::vector<uint32_t> m_PathPolygons;
    std::vector<float> m_Straight;
};

} // namespace kindling

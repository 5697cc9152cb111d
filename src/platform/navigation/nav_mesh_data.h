#pragma once

#include "platform/navigation/nav_mesh_build_settings.h"
#include "platform/navigation/nav_mesh_cache.h"
#include "platform/navigation/nav_mesh_path.h"
#include "platform/navigation/nav_mesh_source.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace kindling {

/// A baked navigation mesh and the queries on it. The mesh is a grid of tiles (NavTileGrid) so that a whole city
/// bakes in pieces of bounded size and a change rebuilds only the tiles it touches. Queries reuse the buffers held
/// here and allocate nothing but what a path result needs to grow.
///
/// Rebuilds run on a worker thread. The worker owns a copy of the source geometry and the current tiles (shared,
/// never changed once made) and writes only its own results; the main thread swaps them into the mesh in
/// FinishRebuild, between frames, so that agents walk on the old tiles until then.
class NavMeshData {
public:
    /// Most polygons one path may cross; longer searches end in a partial path.
    static constexpr int MAX_PATH_POLYGONS = 4096;
    static constexpr int MAX_PATH_CORNERS = 512;
    /// Sampling radii beyond this are taken as this: the library visits every tile the search box touches.
    static constexpr float MAX_SAMPLE_DISTANCE = 1000.0f;

    NavMeshData();
    /// Waits for a running rebuild to stop.
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    /// Replaces the mesh with one baked from `source`; `where` names the scene, in log lines and as the key of its
    /// cache file. With a cache folder in the settings, the tiles whose input is unchanged since the scene's last
    /// bake with these settings are read back from its file instead of baked, and the file is then brought up to
    /// date (one file per scene). A damaged or crafted file is reported, deleted and baked anew. False, with a
    /// logged error naming `where`, when nothing walkable comes out, the geometry is out of bounds or the bake
    /// fails; the mesh is then empty.
    bool Bake(const NavMeshSource& source, const NavMeshBuildSettings& settings, std::string_view where);
    /// Replaces the mesh with the tiles of a cache file read by NavMeshCache::Read (their settings given here).
    /// False, with a logged error, when the library refuses them; the mesh is then empty.
    bool Load(const NavMeshCache::Contents& contents, const NavMeshBuildSettings& settings, std::string_view where);
    void Clear();
    bool empty() const { return m_Mesh == nullptr; }
    /// Changes with every bake and every swap of rebuilt tiles: paths calculated before are not followed.
    uint64_t version() const { return m_Version; }
    const NavMeshBuildSettings& settings() const { return m_Settings; }
    const NavTileGrid& grid() const { return m_Grid; }
    int tileCount() const;
    int polygonCount() const;
    /// Whether the last Bake read every tile from the cache.
    bool loadedFromCache() const { return m_FromCache; }
    /// Tiles the last Bake baked (the rest came from the cache).
    int bakedTiles() const { return m_BakedTiles; }

    // ---- rebuilding the tiles a change touches ----
    /// Starts rebuilding, on a worker thread, every tile whose input in `source` differs from the mesh's: the
    /// tiles the bounds of changed, added or removed geometry touch. The mesh keeps its grid; geometry beyond it
    /// is not meshed (a warning says so once). False (nothing started) without a mesh or while a rebuild runs.
    bool StartRebuild(NavMeshSource source);
    bool rebuilding() const { return m_Rebuild != nullptr; }
    /// Swaps a finished rebuild's tiles into the mesh and writes its log lines; with `wait`, waits for a running
    /// one first. The number of tiles swapped (0 when none finished or nothing changed).
    int FinishRebuild(bool wait = false);
    /// Stops a running rebuild and drops its results.
    void CancelRebuild();
    /// Tiles the last finished rebuild swapped in.
    int rebuiltTiles() const { return m_RebuiltTiles; }
    /// Called on the worker before it starts baking: tests hold a rebuild with it.
    void SetRebuildGate(std::function<void()> gate) { m_Gate = std::move(gate); }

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
    dtNavMesh* detourMesh() const { return m_Mesh.get(); }
    dtNavMeshQuery* detourQuery() const { return m_Query.get(); }
    /// The filter for `areaMask`, owned here; valid until the next call.
    const dtQueryFilter& FilterFor(int areaMask);

private:
    struct Rebuild;
    struct MeshFree {
        void operator()(dtNavMesh* mesh) const;
    };
    struct QueryFree {
        void operator()(dtNavMeshQuery* query) const;
    };
    using TileList = std::vector<std::shared_ptr<const NavTile>>;

    void Reset(const NavMeshBuildSettings& settings, std::string_view where);
    /// Bakes every tile of the grid, taking from `cached` those with the same input (`kept` of them).
    bool BakeTiles(const NavMeshSource& source, const NavMeshCache::Contents* cached, size_t& kept, bool& storeCache);
    bool MakeMesh();
    bool AddTile(const NavTile& tile);
    NavMeshCache::Contents CacheContents(const TileList& tiles) const;

    NavMeshBuildSettings m_Settings;
    NavTileGrid m_Grid;
    std::string m_Where;
    std::string m_CachePath;
    /// The pristine tiles by grid cell (z * tilesX + x; none where no geometry touches); the library keeps its
    /// own copies, which it writes links into.
    TileList m_Tiles;
    std::unique_ptr<dtNavMesh, MeshFree> m_Mesh;
    std::unique_ptr<dtNavMeshQuery, QueryFree> m_Query;
    std::unique_ptr<dtQueryFilter> m_Filter;
    std::unique_ptr<Rebuild> m_Rebuild;
    std::function<void()> m_Gate;
    Vector3 m_QueryExtents{1.0f, 2.0f, 1.0f};
    uint64_t m_Version = 0;
    bool m_FromCache = false;
    int m_BakedTiles = 0;
    int m_RebuiltTiles = 0;
    bool m_WarnedBeyondGrid = false;
    std::vector<uint32_t> m_PathPolygons;
    std::vector<float> m_Straight;
};

} // namespace kindling

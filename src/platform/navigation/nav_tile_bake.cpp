/*
 * Turns source triangles into Detour tile data, one tile at a time, using Recast. Plan lays the
 * grid over the geometry; the NavTileBaker constructor then decides which triangles are walkable,
 * sorts them into the tiles they influence and digests each tile's input. Bake takes one tile's
 * bucket through voxels, regions, contours and polygons to packed data, and can be called for the
 * tiles in any order. Failures and library warnings gather in m_Messages rather than going
 * straight to the log.
 */
#include "platform/navigation/nav_tile_bake.h"

#include "platform/math/mathf.h"
#include "platform/math/text.h"
#include "platform/navigation/nav_digest.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace kindling {

namespace {

/// Library messages are kept as lines for the engine log, prefixed with the place being baked.
class BakeContext : public rcContext {
public:
    // Both arguments are kept as references, so the context must not outlive them; Bake passes its
    // own members and keeps the context on its stack.
    BakeContext(const std::string& where, std::vector<NavBakeMessage>& out)
        : rcContext(true), m_Where(where), m_Out(out) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR || category == RC_LOG_WARNING) {
            m_Out.push_back({category == RC_LOG_ERROR,
                             m_Where + ": navigation bake: " + std::string(msg, static_cast<size_t>(len))});
        }
    }

private:
    const std::string& m_Where;
    std::vector<NavBakeMessage>& m_Out;
};

// Recast's objects have to be released by Recast's own free functions. With these deleters, an
// early return from Bake frees whatever the stages before it allocated.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// The margin, in cells, voxelised round each tile: the agent's radius rounded up, plus three. A
// radius of 0.5 with cells of 0.2 gives 3 + 3 = 6. The constructor and Bake both use it, so a
// tile's bucket reaches as far as its voxels do.
int BorderCells(const NavMeshBuildSettings& s) {
    return static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3;
}

/// Tiles along one axis over an extent, in double: never formed as an int before the caller has bounded it.
double TilesOver(double extent, const NavMeshBuildSettings& s) {
    // Rounds to the nearest whole cell, then up to whole tiles. 100 metres in cells of 0.25 is 400
    // cells, which at 64 cells a tile is 6.25, so 7 tiles. An extent of zero still gets one.
    const double cells = std::floor(extent / s.cellSize + 0.5);
    return std::max(1.0, std::ceil(cells / s.tileSize));
}

/// The first and last tile touched by [lo, hi] along one axis, clamped to the grid; false when none is.
bool TileSpan(double lo, double hi, double origin, double tileWorld, int tiles, int& first, int& last) {
    const double a = std::floor((lo - origin) / tileWorld);
    const double b = std::floor((hi - origin) / tileWorld);
    // The negated comparisons also refuse NaN, and they come before the casts so that only values
    // inside the grid become ints. With origin 0, tiles of 4 metres and 2 tiles, the span -3 to 5
    // gives a = -1 and b = 1, clamped to tiles 0 and 1.
    if (!(b >= 0.0) || !(a < tiles)) {
        return false;
    }
    first = static_cast<int>(std::max(a, 0.0));
    last = static_cast<int>(std::min(b, static_cast<double>(tiles - 1)));
    return true;
}

} // namespace

bool NavTileGrid::Plan(const NavMeshSource& source, const NavMeshBuildSettings& settings, NavTileGrid& grid,
                       std::string& problem) {
    Vector3 bmin, bmax;
    if (!source.Bounds(bmin, bmax)) {
        problem = "no geometry to bake from";
        return false;
    }
    // This refuses NaN and infinite coordinates as well, so the extents below are finite.
    if (!source.WithinWorld()) {
        problem = "the geometry reaches beyond the world's bounds (" + FormatFloat(NavMeshSource::WORLD_EXTENT) +
                  " m from the origin)";
        return false;
    }
    const double tilesX = TilesOver(static_cast<double>(bmax.x) - bmin.x, settings);
    const double tilesZ = TilesOver(static_cast<double>(bmax.z) - bmin.z, settings);
    // Both counts are at least 1, so a product within the limit bounds each of them too, and the
    // casts to int below cannot overflow.
    if (tilesX * tilesZ > MAX_TILES) {
        problem = "the world needs " + std::to_string(static_cast<long long>(tilesX * tilesZ)) + " tiles, more than " +
                  std::to_string(MAX_TILES) + "; raise tileSize or cellSize";
        return false;
    }
    grid.originX = bmin.x;
    grid.originY = bmin.y - settings.cellHeight * 0.5f;
    grid.originZ = bmin.z;
    grid.tileWorld = static_cast<float>(settings.tileSize) * settings.cellSize;
    grid.tilesX = static_cast<int>(tilesX);
    grid.tilesZ = static_cast<int>(tilesZ);
    return true;
}

bool NavTileGrid::Sound() const {
    const float limit = NavMeshSource::WORLD_EXTENT;
    // NaN fails every one of these comparisons. Dividing MAX_TILES by tilesX avoids a product that
    // could overflow, and relies on tilesX > 0 having been tested first. With 100 columns, at most
    // 163 rows pass.
    return std::fabs(originX) <= limit && std::fabs(originY) <= limit && std::fabs(originZ) <= limit &&
           tileWorld >= NavMeshBuildSettings::MIN_TILE_SIZE * NavMeshBuildSettings::MIN_CELL_SIZE &&
           tileWorld <= 2.0f * limit && tilesX > 0 && tilesZ > 0 && tilesX <= MAX_TILES && tilesZ <= MAX_TILES / tilesX;
}

int NavTileGrid::tileBits() const {
    int bits = 0;
    // Finds the fewest bits that can number all tiles: 100 tiles need 7, which leaves 15 bits, or
    // 32768 polygons a tile. The stop at 14 bits matches MAX_TILES.
    while (bits < 14 && (1 << bits) < tileCount()) {
        ++bits;
    }
    return bits;
}

// Sorting and digesting happen here in full, so Digest answers without a bake. The source must not
// change afterwards, because the buckets and m_WalkArea go by its triangle numbers.
NavTileBaker::NavTileBaker(const NavMeshSource& source, const NavMeshBuildSettings& settings, const NavTileGrid& grid,
                           std::string where)
    : m_Source(source), m_Settings(settings), m_Grid(grid), m_Where(std::move(where)) {
    const size_t tiles = static_cast<size_t>(grid.tileCount());
    m_Buckets.resize(tiles);
    m_Digests.assign(tiles, 0);
    const std::vector<float>& verts = source.vertices();
    const std::vector<int>& tris = source.triangles();
    const int triCount = source.triangleCount();
    const float border = static_cast<float>(BorderCells(settings)) * settings.cellSize;
    // The y of a unit normal is the cosine of the slope, so flatter ground has the larger value: a
    // limit of 45 degrees asks for more than about 0.707.
    const float minNormalY = std::cos(settings.agentSlope * Mathf::Deg2Rad);
    // The library's areas: 0 is solid ground that is never walked on; our area a is a + 1.
    m_WalkArea.resize(static_cast<size_t>(triCount));
    for (int t = 0; t < triCount; ++t) {
        const float* a = &verts[static_cast<size_t>(tris[t * 3]) * 3];
        const float* b = &verts[static_cast<size_t>(tris[t * 3 + 1]) * 3];
        const float* c = &verts[static_cast<size_t>(tris[t * 3 + 2]) * 3];
        const Vector3 va(a[0], a[1], a[2]), vb(b[0], b[1], b[2]), vc(c[0], c[1], c[2]);
        const Vector3 n = Vector3::Cross(vb - va, vc - va).normalized();
        const uint8_t area = source.areas()[static_cast<size_t>(t)];
        // A triangle that fails is still put into buckets below, as RC_NULL_AREA, so that it
        // blocks the space it fills.
        const bool walkable = area != NavArea::NOT_WALKABLE && area < NavArea::MAX_AREAS && n.y > minNormalY;
        m_WalkArea[static_cast<size_t>(t)] = walkable ? static_cast<unsigned char>(area + 1) : RC_NULL_AREA;

        int x0 = 0, x1 = 0, z0 = 0, z1 = 0;
        // Widened by the border because a tile also voxelises that far beyond its edges. With
        // origin 0, tiles of 16 metres and a border of 1.5, a triangle from x = 15 to 15.5 widens
        // to 13.5 to 17 and goes into tiles 0 and 1.
        if (!TileSpan(Mathf::Min(va.x, Mathf::Min(vb.x, vc.x)) - border,
                      Mathf::Max(va.x, Mathf::Max(vb.x, vc.x)) + border, grid.originX, grid.tileWorld, grid.tilesX, x0,
                      x1) ||
            !TileSpan(Mathf::Min(va.z, Mathf::Min(vb.z, vc.z)) - border,
                      Mathf::Max(va.z, Mathf::Max(vb.z, vc.z)) + border, grid.originZ, grid.tileWorld, grid.tilesZ, z0,
                      z1)) {
            continue; // outside the grid: a later change beyond the first bake's ground is not meshed
        }
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                // Triangles enter in source order and are digested in that order, so the same
                // geometry added in a different order counts as different input.
                m_Buckets[static_cast<size_t>(z * grid.tilesX + x)].push_back(t);
            }
        }
    }
    // Feeds the settings and the grid into every tile's digest. The grid is hashed as raw bytes,
    // so a new field that brought padding with it would bring in bytes of no fixed value.
    const uint64_t seed = NavDigest(&m_Grid, sizeof m_Grid, settings.Digest());
    for (int z = 0; z < grid.tilesZ; ++z) {
        for (int x = 0; x < grid.tilesX; ++x) {
            const size_t index = static_cast<size_t>(z * grid.tilesX + x);
            const std::vector<int>& bucket = m_Buckets[index];
            if (bucket.empty()) {
                continue;
            }
            const int place[2] = {x, z};
            uint64_t h = NavDigest(place, sizeof place, seed);
            for (int t : bucket) {
                float corners[9];
                for (int k = 0; k < 3; ++k) {
                    // Hashes positions rather than vertex numbers, so geometry added earlier in
                    // the source can shift the numbering without altering this tile's digest.
                    std::memcpy(&corners[k * 3], &verts[static_cast<size_t>(tris[t * 3 + k]) * 3], 3 * sizeof(float));
                }
                h = NavDigest(corners, sizeof corners, h);
                // The converted area goes in, not the source's own, so the slope test's verdict is
                // covered too.
                h = NavDigest(&m_WalkArea[static_cast<size_t>(t)], 1, h);
            }
            // 0 means "no input"; a real digest of 0 is moved aside.
            m_Digests[index] = h == 0 ? 1 : h;
        }
    }
}

// The tile must lie inside the grid; the index is not checked. Place and digest are set before
// anything can fail. True with empty data means that nothing walkable came out, which happens with
// no triangles, no contours or no polygons; false always comes with a message.
bool NavTileBaker::Bake(int tx, int tz, NavTile& tile) {
    const NavMeshBuildSettings& s = m_Settings;
    tile.x = tx;
    tile.z = tz;
    tile.digest = Digest(tx, tz);
    tile.data.clear();
    const std::vector<int>& bucket = m_Buckets[static_cast<size_t>(tz * m_Grid.tilesX + tx)];
    if (bucket.empty()) {
        return true;
    }
    BakeContext ctx(m_Where, m_Messages);
    const std::string place = "tile (" + std::to_string(tx) + ", " + std::to_string(tz) + ")";
    auto fail = [&](const std::string& why) {
        m_Messages.push_back({true, m_Where + ": navigation bake: " + place + " " + why});
        return false;
    };

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Height and radius round up and climb rounds down, so rounding never lets an agent through
    // where it would not fit. With cells 0.3 high, a height of 2 becomes 7 cells and a climb of
    // 0.5 becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // The setting is used as the side of a square in cells: 8 gives a least area of 64 cells.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea * s.minRegionArea);
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = BorderCells(s);
    // The border lies on both sides: 64 cells with a border of 6 make 76.
    cfg.width = s.tileSize + cfg.borderSize * 2;
    cfg.height = s.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    const float border = static_cast<float>(cfg.borderSize) * s.cellSize;

    const std::vector<float>& verts = m_Source.vertices();
    const std::vector<int>& tris = m_Source.triangles();
    std::vector<int> tileTris;
    std::vector<unsigned char> tileAreas;
    tileTris.reserve(bucket.size() * 3);
    tileAreas.reserve(bucket.size());
    float top = m_Grid.originY;
    for (int t : bucket) {
        for (int k = 0; k < 3; ++k) {
            const int v = tris[t * 3 + k];
            // Indices stay those of the whole source, because the rasteriser below is given the
            // whole vertex array.
            tileTris.push_back(v);
            top = Mathf::Max(top, verts[static_cast<size_t>(v) * 3 + 1]);
        }
        tileAreas.push_back(m_WalkArea[static_cast<size_t>(t)]);
    }
    // Placed from the grid's origin and the tile's number, so neighbours agree on their common
    // edge. With origin 0, tiles of 16 metres and a border of 1.5, tile 1 covers 14.5 to 33.5.
    cfg.bmin[0] = m_Grid.originX + static_cast<float>(tx) * m_Grid.tileWorld - border;
    cfg.bmin[1] = m_Grid.originY;
    cfg.bmin[2] = m_Grid.originZ + static_cast<float>(tz) * m_Grid.tileWorld - border;
    cfg.bmax[0] = m_Grid.originX + static_cast<float>(tx + 1) * m_Grid.tileWorld + border;
    // Each tile's own top: a rebuilt tile may hold something taller than the scene had when it first baked.
    cfg.bmax[1] = top + s.agentHeight;
    cfg.bmax[2] = m_Grid.originZ + static_cast<float>(tz + 1) * m_Grid.tileWorld + border;

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return fail("could not be voxelised");
    }
    if (!rcRasterizeTriangles(&ctx, verts.data(), m_Source.vertexCount(), tileTris.data(), tileAreas.data(),
                              static_cast<int>(tileAreas.size()), *solid, cfg.walkableClimb)) {
        return fail("could not be voxelised");
    }
    // This filter can make spans walkable, such as low kerbs, while the next two only take
    // walkability away. Run later, it could bring back spans they had removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        return fail("could not be compacted");
    }
    // Nothing reads the voxels after compaction, so their memory goes before the later stages
    // allocate. The compact field has to stay until the detail mesh has taken its heights from it.
    solid.reset();
    // The order matters: erosion shrinks the walkable area by the agent's radius, the distance
    // field is measured on what remains, and the regions grow from that field.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return fail("could not be split into regions");
    }
    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        return fail("could not be outlined");
    }
    if (cset->nconts == 0) {
        return true;
    }
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        return fail("could not be made into polygons");
    }
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        return fail("could not be given heights");
    }
    if (pmesh->npolys == 0) {
        return true;
    }
    if (pmesh->npolys > m_Grid.maxPolysPerTile()) {
        // More than the polygon references of this grid can number: they would point into other tiles.
        return fail("has " + std::to_string(pmesh->npolys) + " polygons, more than " +
                    std::to_string(m_Grid.maxPolysPerTile()) + "; lower tileSize");
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Takes back the constructor's shift by one and gives each polygon the flag its area has
        // in a query mask: JUMP arrives as 3, becomes 2 again and gets flag 4. Areas stop at 15,
        // so the flag fits in 16 bits.
        const int area = pmesh->areas[i] == RC_NULL_AREA ? 0 : pmesh->areas[i] - 1;
        pmesh->areas[i] = static_cast<unsigned char>(area);
        pmesh->flags[i] = static_cast<unsigned short>(1u << area);
    }
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // Detour takes these in world units, unlike the cell counts in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    p.tileX = tx;
    p.tileY = tz;
    p.tileLayer = 0;
    // The polygon mesh's own bounds, not cfg's: Recast has already taken the border off them, and
    // the vertices are counted from there.
    std::memcpy(p.bmin, pmesh->bmin, sizeof p.bmin);
    std::memcpy(p.bmax, pmesh->bmax, sizeof p.bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        return fail("has too many polygons or vertices");
    }
    // The data is copied out because Detour allocated it and dtFree has to release it.
    tile.data.assign(data, data + size);
    dtFree(data);
    return true;
}

} // namespace kindling

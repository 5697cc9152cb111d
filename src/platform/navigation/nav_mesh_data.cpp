#include "platform/navigation/nav_mesh_data.h"

#include "platform/engine/log.h"
#include "platform/math/mathf.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kindling {

static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "paths keep polygon references as 32-bit values");
static_assert(sizeof(Vector3) == 3 * sizeof(float), "vectors are passed to the library as float triples");

namespace {

constexpr int kMaxQueryNodes = 8192;
constexpr uint32_t kCacheMagic = 0x5641'4e4b; // "KNAV"
constexpr uint32_t kCacheFormat = 2;

/// Library messages go to the engine log, prefixed with the place being baked.
class BakeContext : public rcContext {
public:
    explicit BakeContext(std::string_view where) : rcContext(true), m_Where(where) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        const std::string text = m_Where + ": navigation bake: " + std::string(msg, static_cast<size_t>(len));
        if (category == RC_LOG_ERROR) {
            Log::Error(text);
        } else if (category == RC_LOG_WARNING) {
            Log::Warning(text);
        }
    }

private:
    std::string m_Where;
};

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

int BitsFor(int count) {
    int bits = 0;
    while ((1 << bits) < count) {
        ++bits;
    }
    return bits;
}

uint64_t Fnv1a(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

uint64_t SettingsDigest(const NavMeshBuildSettings& s) {
    const float values[7] = {s.agentRadius, s.agentHeight, s.agentClimb,   s.agentSlope,
                             s.cellSize,    s.cellHeight,  s.minRegionArea};
    uint64_t h = Fnv1a(values, sizeof values);
    h = Fnv1a(&s.tileSize, sizeof s.tileSize, h);
    return Fnv1a(&kCacheFormat, sizeof kCacheFormat, h);
}

struct TileInput {
    std::vector<int> triangles;
};

} // namespace

NavMeshData::NavMeshData() : m_Filter(std::make_unique<dtQueryFilter>()) {
    m_PathPolygons.resize(MAX_PATH_POLYGONS);
    m_Straight.resize(static_cast<size_t>(MAX_PATH_CORNERS) * 3);
}

NavMeshData::~NavMeshData() {
    Clear();
}

void NavMeshData::Clear() {
    dtFreeNavMeshQuery(m_Query);
    dtFreeNavMesh(m_Mesh);
    m_Query = nullptr;
    m_Mesh = nullptr;
}

namespace {

/// Adds up `count(header)` over the mesh's tiles that hold data.
template <typename F>
int SumOverTiles(const dtNavMesh* mesh, F count) {
    int sum = 0;
    for (int i = 0; mesh && i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile && tile->header) {
            sum += count(*tile->header);
        }
    }
    return sum;
}

} // namespace

int NavMeshData::tileCount() const {
    return SumOverTiles(m_Mesh, [](const dtMeshHeader&) { return 1; });
}

int NavMeshData::polygonCount() const {
    return SumOverTiles(m_Mesh, [](const dtMeshHeader& header) { return header.polyCount; });
}

const dtQueryFilter& NavMeshData::FilterFor(int areaMask) {
    m_Filter->setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
    m_Filter->setExcludeFlags(0);
    return *m_Filter;
}

bool NavMeshData::Bake(const NavMeshSource& source, const NavMeshBuildSettings& settings, std::string_view where) {
    Clear();
    ++m_Version;
    m_FromCache = false;
    m_Settings = settings;
    m_Settings.Validate(where);
    const float reach = Mathf::Max(m_Settings.agentRadius * 2.0f, 1.0f);
    m_QueryExtents = Vector3(reach, Mathf::Max(m_Settings.agentHeight, 1.0f), reach);
    if (source.empty()) {
        Log::Error(std::string(where) + ": navigation bake: no geometry to bake from");
        return false;
    }
    const std::string cache = CachePath(source);
    if (!cache.empty() && std::filesystem::exists(cache)) {
        if (LoadCache(cache) && InitQuery(where)) {
            m_FromCache = true;
            return true;
        }
        Log::Warning(std::string(where) + ": navigation bake: cached mesh " + cache + " is unreadable; baking anew");
        Clear();
    }
    if (!BakeTiles(source, where) || !InitQuery(where)) {
        Clear();
        return false;
    }
    if (!cache.empty() && !SaveCache(cache)) {
        Log::Warning(std::string(where) + ": navigation bake: could not store the mesh in " + cache);
    }
    return true;
}

bool NavMeshData::InitQuery(std::string_view where) {
    m_Query = dtAllocNavMeshQuery();
    if (!m_Query || dtStatusFailed(m_Query->init(m_Mesh, kMaxQueryNodes))) {
        Log::Error(std::string(where) + ": navigation bake: could not set up mesh queries");
        return false;
    }
    return true;
}

bool NavMeshData::BakeTiles(const NavMeshSource& source, std::string_view where) {
    const NavMeshBuildSettings& s = m_Settings;
    BakeContext ctx(where);
    Vector3 bmin, bmax;
    source.Bounds(bmin, bmax);
    int gridW = 0, gridH = 0;
    rcCalcGridSize(&bmin.x, &bmax.x, s.cellSize, &gridW, &gridH);
    const int ts = s.tileSize;
    const int tilesX = (gridW + ts - 1) / ts;
    const int tilesZ = (gridH + ts - 1) / ts;
    const int tileBits = BitsFor(tilesX * tilesZ);
    if (tileBits > 14) {
        Log::Error(std::string(where) + ": navigation bake: the world needs " + std::to_string(tilesX * tilesZ) +
                   " tiles, more than 16384; raise tileSize or cellSize");
        return false;
    }
    const int polyBits = 22 - tileBits;
    const float tileWorld = static_cast<float>(ts) * s.cellSize;

    dtNavMeshParams params{};
    params.orig[0] = bmin.x;
    params.orig[1] = bmin.y;
    params.orig[2] = bmin.z;
    params.tileWidth = tileWorld;
    params.tileHeight = tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    m_Mesh = dtAllocNavMesh();
    if (!m_Mesh || dtStatusFailed(m_Mesh->init(&params))) {
        Log::Error(std::string(where) + ": navigation bake: could not set up the mesh");
        return false;
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(s.minRegionArea * s.minRegionArea);
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = ts;
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = ts + cfg.borderSize * 2;
    cfg.height = ts + cfg.borderSize * 2;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    const float border = static_cast<float>(cfg.borderSize) * s.cellSize;

    // The library's areas: 0 is solid ground that is never walked on; our area a is a + 1.
    const std::vector<float>& verts = source.vertices();
    const std::vector<int>& tris = source.triangles();
    const int triCount = source.triangleCount();
    std::vector<unsigned char> walkArea(static_cast<size_t>(triCount));
    const float minNormalY = std::cos(s.agentSlope * Mathf::Deg2Rad);
    std::vector<std::vector<int>> buckets(static_cast<size_t>(tilesX * tilesZ));
    for (int t = 0; t < triCount; ++t) {
        const float* a = &verts[static_cast<size_t>(tris[t * 3]) * 3];
        const float* b = &verts[static_cast<size_t>(tris[t * 3 + 1]) * 3];
        const float* c = &verts[static_cast<size_t>(tris[t * 3 + 2]) * 3];
        const Vector3 va(a[0], a[1], a[2]), vb(b[0], b[1], b[2]), vc(c[0], c[1], c[2]);
        const Vector3 n = Vector3::Cross(vb - va, vc - va).normalized();
        const uint8_t area = source.areas()[static_cast<size_t>(t)];
        const bool walkable = area != NavArea::NOT_WALKABLE && area < NavArea::MAX_AREAS && n.y > minNormalY;
        walkArea[static_cast<size_t>(t)] = walkable ? static_cast<unsigned char>(area + 1) : RC_NULL_AREA;

        const float minX = Mathf::Min(va.x, Mathf::Min(vb.x, vc.x)) - border - bmin.x;
        const float maxX = Mathf::Max(va.x, Mathf::Max(vb.x, vc.x)) + border - bmin.x;
        const float minZ = Mathf::Min(va.z, Mathf::Min(vb.z, vc.z)) - border - bmin.z;
        const float maxZ = Mathf::Max(va.z, Mathf::Max(vb.z, vc.z)) + border - bmin.z;
        const int x0 = Mathf::Clamp(static_cast<int>(std::floor(minX / tileWorld)), 0, tilesX - 1);
        const int x1 = Mathf::Clamp(static_cast<int>(std::floor(maxX / tileWorld)), 0, tilesX - 1);
        const int z0 = Mathf::Clamp(static_cast<int>(std::floor(minZ / tileWorld)), 0, tilesZ - 1);
        const int z1 = Mathf::Clamp(static_cast<int>(std::floor(maxZ / tileWorld)), 0, tilesZ - 1);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                buckets[static_cast<size_t>(z * tilesX + x)].push_back(t);
            }
        }
    }

    std::vector<int> tileTris;
    std::vector<unsigned char> tileAreas;
    bool anyTile = false;
    for (int tz = 0; tz < tilesZ; ++tz) {
        for (int tx = 0; tx < tilesX; ++tx) {
            const std::vector<int>& bucket = buckets[static_cast<size_t>(tz * tilesX + tx)];
            if (bucket.empty()) {
                continue;
            }
            tileTris.clear();
            tileAreas.clear();
            for (int t : bucket) {
                tileTris.insert(tileTris.end(), {tris[t * 3], tris[t * 3 + 1], tris[t * 3 + 2]});
                tileAreas.push_back(walkArea[static_cast<size_t>(t)]);
            }
            cfg.bmin[0] = bmin.x + static_cast<float>(tx) * tileWorld - border;
            // Half a cell down, so that flat ground sits mid-cell and the mesh lies at most half a cell off it.
            cfg.bmin[1] = bmin.y - s.cellHeight * 0.5f;
            cfg.bmin[2] = bmin.z + static_cast<float>(tz) * tileWorld - border;
            cfg.bmax[0] = bmin.x + static_cast<float>(tx + 1) * tileWorld + border;
            cfg.bmax[1] = bmax.y + s.agentHeight;
            cfg.bmax[2] = bmin.z + static_cast<float>(tz + 1) * tileWorld + border;

            std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
            if (!solid ||
                !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
                return false;
            }
            if (!rcRasterizeTriangles(&ctx, verts.data(), source.vertexCount(), tileTris.data(), tileAreas.data(),
                                      static_cast<int>(tileAreas.size()), *solid, cfg.walkableClimb)) {
                return false;
            }
            rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
            rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
            rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

            std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
            if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
                return false;
            }
            solid.reset();
            if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
                !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
                return false;
            }
            std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
            if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
                return false;
            }
            if (cset->nconts == 0) {
                continue;
            }
            std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
            if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
                return false;
            }
            std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
            if (!dmesh ||
                !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
                return false;
            }
            if (pmesh->npolys == 0) {
                continue;
            }
            for (int i = 0; i < pmesh->npolys; ++i) {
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
            p.walkableHeight = s.agentHeight;
            p.walkableRadius = s.agentRadius;
            p.walkableClimb = s.agentClimb;
            p.tileX = tx;
            p.tileY = tz;
            p.tileLayer = 0;
            std::memcpy(p.bmin, pmesh->bmin, sizeof p.bmin);
            std::memcpy(p.bmax, pmesh->bmax, sizeof p.bmax);
            p.cs = cfg.cs;
            p.ch = cfg.ch;
            p.buildBvTree = true;
            unsigned char* data = nullptr;
            int size = 0;
            if (!dtCreateNavMeshData(&p, &data, &size)) {
                Log::Error(std::string(where) + ": navigation bake: tile (" + std::to_string(tx) + ", " +
                           std::to_string(tz) + ") has too many polygons or vertices");
                return false;
            }
            if (dtStatusFailed(m_Mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                Log::Error(std::string(where) + ": navigation bake: could not add tile (" + std::to_string(tx) + ", " +
                           std::to_string(tz) + ")");
                return false;
            }
            anyTile = true;
        }
    }
    if (!anyTile) {
        Log::Error(std::string(where) + ": navigation bake: no walkable surface in the geometry");
        return false;
    }
    return true;
}

std::string NavMeshData::CachePath(const NavMeshSource& source) const {
    if (m_Settings.cacheFolder.empty()) {
        return {};
    }
    char name[64];
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin",
                  static_cast<unsigned long long>(source.Digest() ^ (SettingsDigest(m_Settings) * 31)));
    return (std::filesystem::path(m_Settings.cacheFolder) / name).string();
}

// Cache file: magic, format, digest of the rest; then the mesh parameters, the tile count and each tile as its
// size and bytes. The digest keeps a damaged file from ever reaching the library, which trusts tile contents.
bool NavMeshData::SaveCache(const std::string& path) const {
    std::string body;
    auto put = [&body](const void* data, size_t size) { body.append(static_cast<const char*>(data), size); };
    const dtNavMesh* mesh = m_Mesh;
    int count = 0;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        count += (tile && tile->header && tile->dataSize > 0) ? 1 : 0;
    }
    put(mesh->getParams(), sizeof(dtNavMeshParams));
    put(&count, sizeof count);
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile && tile->header && tile->dataSize > 0) {
            put(&tile->dataSize, sizeof tile->dataSize);
            put(tile->data, static_cast<size_t>(tile->dataSize));
        }
    }
    const uint32_t head[2] = {kCacheMagic, kCacheFormat};
    const uint64_t digest = Fnv1a(body.data(), body.size());

    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(head), sizeof head);
        out.write(reinterpret_cast<const char*>(&digest), sizeof digest);
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

bool NavMeshData::LoadCache(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint32_t head[2] = {0, 0};
    uint64_t digest = 0;
    in.read(reinterpret_cast<char*>(head), sizeof head);
    in.read(reinterpret_cast<char*>(&digest), sizeof digest);
    if (!in || head[0] != kCacheMagic || head[1] != kCacheFormat) {
        return false;
    }
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (Fnv1a(body.data(), body.size()) != digest) {
        return false;
    }
    size_t at = 0;
    auto take = [&](void* out, size_t size) {
        if (body.size() - at < size) {
            return false;
        }
        std::memcpy(out, body.data() + at, size);
        at += size;
        return true;
    };
    dtNavMeshParams params{};
    int count = 0;
    if (!take(&params, sizeof params) || !take(&count, sizeof count) || count <= 0 || count > params.maxTiles) {
        return false;
    }
    m_Mesh = dtAllocNavMesh();
    if (!m_Mesh || dtStatusFailed(m_Mesh->init(&params))) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        int size = 0;
        if (!take(&size, sizeof size) || size <= 0 || static_cast<size_t>(size) > body.size() - at) {
            return false;
        }
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(size), DT_ALLOC_PERM));
        take(data, static_cast<size_t>(size));
        if (dtStatusFailed(m_Mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return false;
        }
    }
    return at == body.size();
}

bool NavMeshData::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    hit.position = Vector3(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity);
    hit.distance = Mathf::Infinity;
    if (!m_Query || !(maxDistance >= 0.0f) || !Usable(source)) {
        return false;
    }
    maxDistance = Mathf::Min(maxDistance, MAX_SAMPLE_DISTANCE);
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    Vector3 nearest;
    const dtStatus status = m_Query->findNearestPoly(&source.x, extents, &FilterFor(areaMask), &ref, &nearest.x);
    // The library reports success with no polygon when nothing lies in the box: that is "none" too.
    if (dtStatusFailed(status) || ref == 0) {
        return false;
    }
    const float distance = Vector3::Distance(source, nearest);
    if (distance > maxDistance) {
        return false;
    }
    unsigned char area = 0;
    m_Mesh->getPolyArea(ref, &area);
    hit.hit = true;
    hit.position = nearest;
    hit.distance = distance;
    hit.mask = 1 << area;
    return true;
}

bool NavMeshData::CalculatePath(Vector3 from, Vector3 to, int areaMask, NavMeshPath& path) {
    path.m_Status = NavMeshPathStatus::PathInvalid;
    path.m_Corners.clear();
    path.m_Polygons.clear();
    path.m_MeshVersion = m_Version;
    if (!m_Query || !Usable(from) || !Usable(to)) {
        return false;
    }
    const dtQueryFilter& filter = FilterFor(areaMask);
    dtPolyRef startRef = 0, endRef = 0;
    Vector3 start, end;
    if (dtStatusFailed(m_Query->findNearestPoly(&from.x, &m_QueryExtents.x, &filter, &startRef, &start.x)) ||
        startRef == 0) {
        return false;
    }
    if (dtStatusFailed(m_Query->findNearestPoly(&to.x, &m_QueryExtents.x, &filter, &endRef, &end.x)) || endRef == 0) {
        return false;
    }
    int count = 0;
    const dtStatus status = m_Query->findPath(startRef, endRef, &start.x, &end.x, &filter, m_PathPolygons.data(),
                                              &count, MAX_PATH_POLYGONS);
    if (dtStatusFailed(status) || count == 0) {
        return false;
    }
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || m_PathPolygons[count - 1] != endRef;
    Vector3 target = end;
    if (partial) {
        m_Query->closestPointOnPoly(m_PathPolygons[count - 1], &end.x, &target.x, nullptr);
    }
    int corners = 0;
    if (dtStatusFailed(m_Query->findStraightPath(&start.x, &target.x, m_PathPolygons.data(), count, m_Straight.data(),
                                                 nullptr, nullptr, &corners, MAX_PATH_CORNERS, 0)) ||
        corners == 0) {
        return false;
    }
    path.m_Corners.resize(static_cast<size_t>(corners));
    for (int i = 0; i < corners; ++i) {
        const float* c = &m_Straight[static_cast<size_t>(i) * 3];
        path.m_Corners[static_cast<size_t>(i)] = Vector3(c[0], c[1], c[2]);
    }
    path.m_Polygons.assign(m_PathPolygons.begin(), m_PathPolygons.begin() + count);
    path.m_Status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

} // namespace kindling

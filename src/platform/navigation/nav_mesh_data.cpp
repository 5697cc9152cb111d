/*
 * Bakes, loads, swaps and queries a tiled Detour navigation mesh. Bake and Load both fill a
 * grid-ordered list of immutable tiles, and MakeMesh then copies these into a new library mesh and
 * sets up the query object. A rebuild hands a worker thread its own source and tile list, compares
 * input digests, and leaves its results for the main thread to swap in with FinishRebuild.
 * Dropping the mesh always comes after the worker has been joined, and the version number tells
 * holders of old paths that their polygons are out of date.
 */
#include "platform/navigation/nav_mesh_data.h"

#include "platform/engine/log.h"
#include "platform/math/mathf.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace kindling {

// CalculatePath passes a uint32_t buffer to findPath as polygon references, and MakeMesh splits
// exactly 32 bits between tile, polygon and salt.
static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "paths keep polygon references as 32-bit values");
static_assert(sizeof(Vector3) == 3 * sizeof(float), "vectors are passed to the library as float triples");

namespace {

// Search nodes one query may use. A path search that runs out of them ends at the node it found
// nearest to the goal, which CalculatePath reports as partial.
constexpr int kMaxQueryNodes = 8192;

// Bakers collect their messages instead of logging them, so that a worker's lines are written by
// the main thread, in FinishRebuild.
void Flush(const std::vector<NavBakeMessage>& messages) {
    for (const NavBakeMessage& message : messages) {
        if (message.error) {
            Log::Error(message.text);
        } else {
            Log::Warning(message.text);
        }
    }
}

bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

/// A rebuild under way. The worker reads `source` and `tiles` (its own copies) and writes `tiles`, `changed`,
/// `messages` and `stored`; the main thread reads them only after `done`, and joins before it drops them.
struct NavMeshData::Rebuild {
    NavMeshSource source;
    NavMeshBuildSettings settings;
    NavTileGrid grid;
    std::string where;
    std::string cachePath;
    NavMeshCache::Contents cacheHead;
    std::function<void()> gate;
    TileList tiles;
    TileList changed;
    std::vector<NavBakeMessage> messages;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::thread worker;

    // Runs on the worker. A cancel is noticed between tiles, so a tile being baked is finished
    // first.
    void Run() {
        // CancelRebuild joins this thread, so the gate has to return before a cancel can complete.
        if (gate) {
            gate();
        }
        NavTileBaker baker(source, settings, grid, where);
        for (int z = 0; z < grid.tilesZ && !cancel.load(std::memory_order_relaxed); ++z) {
            for (int x = 0; x < grid.tilesX && !cancel.load(std::memory_order_relaxed); ++x) {
                const size_t index = static_cast<size_t>(z * grid.tilesX + x);
                const uint64_t digest = baker.Digest(x, z);
                // Digest 0 stands for a cell without input, and so does a null tile. Stored 7
                // against new 7 is skipped, as is null against 0; 7 against 0 goes on, to empty
                // the cell.
                if (digest == (tiles[index] ? tiles[index]->digest : 0)) {
                    continue;
                }
                NavTile tile{x, z, digest, {}};
                if (digest != 0 && !baker.Bake(x, z, tile)) {
                    continue; // the old tile stays; the reason is among the messages
                }
                auto made = std::make_shared<const NavTile>(std::move(tile));
                // A cell that lost its input becomes null in the list, yet an entry without data
                // still goes into `changed`, which makes FinishRebuild remove the old tile.
                tiles[index] = digest != 0 ? made : nullptr;
                changed.push_back(std::move(made));
            }
        }
        messages = baker.messages();
        // A cancelled run has compared only part of the grid, so it is not stored. The path is
        // empty after Load or without a cache folder.
        if (!cancel && !changed.empty() && !cachePath.empty()) {
            NavMeshCache::Contents contents = cacheHead;
            for (const auto& tile : tiles) {
                if (tile) {
                    contents.tiles.push_back(tile);
                }
            }
            if (!NavMeshCache::Save(cachePath, contents)) {
                messages.push_back({false, where + ": navigation bake: could not store the mesh in " + cachePath});
            }
        }
        // Must come last: the release store makes every result written above visible to the main
        // thread once it reads `done` with acquire.
        done.store(true, std::memory_order_release);
    }
};

// The library allocates its objects with its own allocator, so they go back through its free
// functions, not through delete.
void NavMeshData::MeshFree::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}

void NavMeshData::QueryFree::operator()(dtNavMeshQuery* query) const {
    dtFreeNavMeshQuery(query);
}

// The query buffers get their full size once, so path searches need not allocate them: 512 corners
// take 1536 floats.
NavMeshData::NavMeshData() : m_Filter(std::make_unique<dtQueryFilter>()) {
    m_PathPolygons.resize(MAX_PATH_POLYGONS);
    m_Straight.resize(static_cast<size_t>(MAX_PATH_CORNERS) * 3);
}

// Destroying a thread that is still joinable would end the program, so the worker is joined first.
NavMeshData::~NavMeshData() {
    CancelRebuild();
}

// The query holds a plain pointer to the mesh and therefore goes first. The version stays as it
// is; Reset raises it.
void NavMeshData::Clear() {
    CancelRebuild();
    m_Query.reset();
    m_Mesh.reset();
    m_Tiles.clear();
}

namespace {

/// Adds up `count(header)` over the mesh's tiles that hold data.
template <typename F>
int SumOverTiles(const dtNavMesh* mesh, F count) {
    int sum = 0;
    // The library keeps a fixed array of tile slots, and the unused ones have no header. A null
    // mesh adds up to 0.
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
    return SumOverTiles(m_Mesh.get(), [](const dtMeshHeader&) { return 1; });
}

int NavMeshData::polygonCount() const {
    return SumOverTiles(m_Mesh.get(), [](const dtMeshHeader& header) { return header.polyCount; });
}

// Polygon flags are 16 bits wide in the library, so the upper half of the mask is dropped: -1
// becomes 0xffff, 5 stays 0x0005. A polygon passes when it shares at least one bit.
const dtQueryFilter& NavMeshData::FilterFor(int areaMask) {
    m_Filter->setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
    m_Filter->setExcludeFlags(0);
    return *m_Filter;
}

// Common start of Bake and Load. Clear joins any worker before the settings change, and the new
// version outdates earlier paths even if the bake then fails.
void NavMeshData::Reset(const NavMeshBuildSettings& settings, std::string_view where) {
    Clear();
    ++m_Version;
    m_FromCache = false;
    m_BakedTiles = 0;
    m_WarnedBeyondGrid = false;
    m_Settings = settings;
    // Validation comes before the settings are digested or used for planning, so cache comparisons
    // see the validated values.
    m_Settings.Validate(where);
    m_Where = where;
    m_CachePath.clear();
    // Radius 0.5 and height 2 give half sizes (1, 2, 1); radius 0.8 widens the reach to 1.6. Small
    // agents still get at least 1 on each axis.
    const float reach = Mathf::Max(m_Settings.agentRadius * 2.0f, 1.0f);
    m_QueryExtents = Vector3(reach, Mathf::Max(m_Settings.agentHeight, 1.0f), reach);
}

// Plans the grid, tries the cache file, bakes what the file lacks, and stores the file again if it
// is out of date.
bool NavMeshData::Bake(const NavMeshSource& source, const NavMeshBuildSettings& settings, std::string_view where) {
    Reset(settings, where);
    std::string problem;
    if (!NavTileGrid::Plan(source, m_Settings, m_Grid, problem)) {
        Log::Error(m_Where + ": navigation bake: " + problem);
        return false;
    }
    if (!m_Settings.cacheFolder.empty()) {
        m_CachePath = (std::filesystem::path(m_Settings.cacheFolder) / NavMeshCache::FileName(where)).string();
    }
    NavMeshCache::Contents cached;
    bool haveCache = false;
    std::string bytes;
    if (!m_CachePath.empty() && std::filesystem::exists(m_CachePath)) {
        std::error_code ec;
        if (ReadFile(m_CachePath, bytes) && NavMeshCache::Read(bytes, cached, problem)) {
            // Another layout's or other settings' file is not damaged, only out of date: it is replaced below.
            haveCache = cached.scene == NavMeshCache::SceneKey(where) && cached.settings == m_Settings.Digest() &&
                        cached.grid == m_Grid;
        } else {
            Log::Warning(m_Where + ": navigation bake: cached mesh " + m_CachePath + " is unreadable (" + problem +
                         "); baking anew");
            // The error code overload does not throw. Should the removal fail, the save below
            // still replaces the file, because `haveCache` is false.
            std::filesystem::remove(m_CachePath, ec);
        }
    }
    bool storeCache = false;
    size_t kept = 0;
    bool baked = BakeTiles(source, haveCache ? &cached : nullptr, kept, storeCache);
    if (!baked && kept > 0) {
        // The library refused a tile that passed every check: the file goes all the same.
        Log::Warning(m_Where + ": navigation bake: cached mesh " + m_CachePath +
                     " is unreadable (a tile was refused); baking anew");
        std::error_code ec;
        std::filesystem::remove(m_CachePath, ec);
        baked = BakeTiles(source, nullptr, kept, storeCache);
    }
    if (!baked) {
        Clear();
        return false;
    }
    // One freshly baked tile is enough to make this false.
    m_FromCache = haveCache && m_BakedTiles == 0;
    // A failed save costs only a later bake, so it is a warning and the mesh stays usable.
    if (!m_CachePath.empty() && (storeCache || !haveCache) &&
        !NavMeshCache::Save(m_CachePath, CacheContents(m_Tiles))) {
        Log::Warning(m_Where + ": navigation bake: could not store the mesh in " + m_CachePath);
    }
    return true;
}

// Fills m_Tiles from the cache or the baker, then builds the mesh. It resets its own results
// first, so that Bake can call it a second time without the cache.
bool NavMeshData::BakeTiles(const NavMeshSource& source, const NavMeshCache::Contents* cached, size_t& kept,
                            bool& storeCache) {
    m_Query.reset();
    m_Mesh.reset();
    m_BakedTiles = 0;
    const size_t count = static_cast<size_t>(m_Grid.tileCount());
    TileList stored(count);
    if (cached) {
        for (const auto& tile : cached->tiles) {
            // Row by row: with 10 tiles across, tile (3, 2) lands at 23. The index fits only
            // because Bake passes a cache whose grid equals m_Grid.
            stored[static_cast<size_t>(tile->z * m_Grid.tilesX + tile->x)] = tile;
        }
    }
    NavTileBaker baker(source, m_Settings, m_Grid, m_Where);
    m_Tiles.assign(count, nullptr);
    kept = 0;
    bool ok = true;
    for (int z = 0; z < m_Grid.tilesZ && ok; ++z) {
        for (int x = 0; x < m_Grid.tilesX && ok; ++x) {
            const size_t index = static_cast<size_t>(z * m_Grid.tilesX + x);
            const uint64_t digest = baker.Digest(x, z);
            if (digest == 0) {
                // The cell stays null, and it counts neither as kept nor as baked.
                continue;
            }
            if (stored[index] && stored[index]->digest == digest) {
                m_Tiles[index] = stored[index];
                ++kept;
                continue;
            }
            NavTile tile;
            // A failure ends both loops. The failed tile still enters the list, but MakeMesh is
            // then skipped and Bake either clears the list or fills it anew.
            ok = baker.Bake(x, z, tile);
            m_Tiles[index] = std::make_shared<const NavTile>(std::move(tile));
            ++m_BakedTiles;
        }
    }
    Flush(baker.messages());
    // The count finds leftovers: if the file holds 40 tiles and 38 are kept with none baked, two
    // cells lost their input and the file must be rewritten.
    storeCache = m_BakedTiles > 0 || !cached || kept != cached->tiles.size();
    return ok && MakeMesh();
}

// Leaves m_CachePath empty, so later rebuilds of a loaded mesh write no file.
bool NavMeshData::Load(const NavMeshCache::Contents& contents, const NavMeshBuildSettings& settings,
                       std::string_view where) {
    Reset(settings, where);
    // The tile size is checked apart from the digest, as the grid comes from the contents: 64
    // cells of 0.25 must give exactly 16.
    if (contents.settings != m_Settings.Digest() ||
        contents.grid.tileWorld != static_cast<float>(m_Settings.tileSize) * m_Settings.cellSize) {
        Log::Error(m_Where + ": navigation bake: the cached tiles were baked with other settings");
        return false;
    }
    m_Grid = contents.grid;
    m_Tiles.assign(static_cast<size_t>(m_Grid.tileCount()), nullptr);
    for (const auto& tile : contents.tiles) {
        m_Tiles[static_cast<size_t>(tile->z * m_Grid.tilesX + tile->x)] = tile;
    }
    if (!MakeMesh()) {
        Clear();
        return false;
    }
    m_FromCache = true;
    return true;
}

// Builds mesh and query from m_Tiles. Each failure leaves both null, which is what empty() and the
// queries test.
bool NavMeshData::MakeMesh() {
    const int tileBits = m_Grid.tileBits();
    dtNavMeshParams params{};
    params.orig[0] = m_Grid.originX;
    params.orig[1] = m_Grid.originY;
    params.orig[2] = m_Grid.originZ;
    params.tileWidth = m_Grid.tileWorld;
    params.tileHeight = m_Grid.tileWorld;
    params.maxTiles = 1 << tileBits;
    // Tile and polygon bits share 22 of the 32 reference bits; the library needs the other 10 for
    // the salt that exposes stale references. With 8 tile bits that is 256 tiles of up to 16384
    // polygons.
    params.maxPolys = 1 << (22 - tileBits);
    m_Mesh.reset(dtAllocNavMesh());
    if (!m_Mesh || dtStatusFailed(m_Mesh->init(&params))) {
        Log::Error(m_Where + ": navigation bake: could not set up the mesh");
        m_Mesh.reset();
        return false;
    }
    bool anyTile = false;
    for (const auto& tile : m_Tiles) {
        // A tile without data records input that baked to nothing; it belongs in the list and the
        // cache but not in the mesh.
        if (tile && !tile->data.empty()) {
            if (!AddTile(*tile)) {
                Log::Error(m_Where + ": navigation bake: could not add tile (" + std::to_string(tile->x) + ", " +
                           std::to_string(tile->z) + ")");
                m_Mesh.reset();
                return false;
            }
            anyTile = true;
        }
    }
    if (!anyTile) {
        Log::Error(m_Where + ": navigation bake: no walkable surface in the geometry");
        m_Mesh.reset();
        return false;
    }
    m_Query.reset(dtAllocNavMeshQuery());
    // The query reads the mesh through this pointer, so tiles swapped later need no new query.
    if (!m_Query || dtStatusFailed(m_Query->init(m_Mesh.get(), kMaxQueryNodes))) {
        Log::Error(m_Where + ": navigation bake: could not set up mesh queries");
        m_Query.reset();
        m_Mesh.reset();
        return false;
    }
    return true;
}

bool NavMeshData::AddTile(const NavTile& tile) {
    // The library writes its links into the tile, so it gets a copy of its own, freed with the tile.
    auto* data = static_cast<unsigned char*>(dtAlloc(tile.data.size(), DT_ALLOC_PERM));
    if (!data) {
        return false;
    }
    std::memcpy(data, tile.data.data(), tile.data.size());
    // The library owns the copy only once addTile succeeds; after a failure it is freed here.
    // Adding to an occupied position fails.
    if (dtStatusFailed(m_Mesh->addTile(data, static_cast<int>(tile.data.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        return false;
    }
    return true;
}

// Keeps tiles without data, so that a later bake recognises their digest and does not bake them
// again. An empty list yields just the head that a rebuild fills in.
NavMeshCache::Contents NavMeshData::CacheContents(const TileList& tiles) const {
    NavMeshCache::Contents contents;
    contents.scene = NavMeshCache::SceneKey(m_Where);
    contents.settings = m_Settings.Digest();
    contents.grid = m_Grid;
    for (const auto& tile : tiles) {
        if (tile) {
            contents.tiles.push_back(tile);
        }
    }
    return contents;
}

// A running rebuild implies a mesh, since Clear cancels the worker before dropping it.
// FinishRebuild relies on that.
bool NavMeshData::StartRebuild(NavMeshSource source) {
    if (!m_Mesh || m_Rebuild) {
        return false;
    }
    Vector3 lo, hi;
    const float width = m_Grid.tileWorld * static_cast<float>(m_Grid.tilesX);
    const float depth = m_Grid.tileWorld * static_cast<float>(m_Grid.tilesZ);
    // Only x and z are compared. Putting the negation around the whole test makes NaN bounds count
    // as outside.
    if (!m_WarnedBeyondGrid && source.Bounds(lo, hi) &&
        !(lo.x >= m_Grid.originX && lo.z >= m_Grid.originZ && hi.x <= m_Grid.originX + width &&
          hi.z <= m_Grid.originZ + depth)) {
        m_WarnedBeyondGrid = true;
        Log::Warning(m_Where + ": navigation: geometry now reaches beyond the ground the mesh was baked over; it is "
                               "meshed only from the scene's next load");
    }
    auto rebuild = std::make_unique<Rebuild>();
    rebuild->source = std::move(source);
    rebuild->settings = m_Settings;
    rebuild->grid = m_Grid;
    rebuild->where = m_Where;
    rebuild->cachePath = m_CachePath;
    rebuild->cacheHead = CacheContents({});
    rebuild->gate = m_Gate;
    // Copies the pointers, not the tile data; the tiles are const, so both threads may read them.
    rebuild->tiles = m_Tiles;
    Rebuild* job = rebuild.get();
    // Started after every field is set, as the worker reads them without a lock. The raw pointer
    // survives the move below because the object itself stays put.
    rebuild->worker = std::thread([job] { job->Run(); });
    m_Rebuild = std::move(rebuild);
    return true;
}

int NavMeshData::FinishRebuild(bool wait) {
    if (!m_Rebuild || (!wait && !m_Rebuild->done.load(std::memory_order_acquire))) {
        return 0;
    }
    m_Rebuild->worker.join();
    // Taken out of the member, so rebuilding() is false from here on and the results are freed on
    // return.
    const std::unique_ptr<Rebuild> rebuild = std::move(m_Rebuild);
    Flush(rebuild->messages);
    int swapped = 0;
    for (const auto& tile : rebuild->changed) {
        const dtTileRef old = m_Mesh->getTileRefAt(tile->x, tile->z, 0);
        if (old != 0) {
            // The old tile must go first to free its position. The library frees its data itself,
            // so no pointers are asked back.
            m_Mesh->removeTile(old, nullptr, nullptr);
        }
        if (!tile->data.empty() && !AddTile(*tile)) {
            Log::Error(m_Where + ": navigation bake: could not add rebuilt tile (" + std::to_string(tile->x) + ", " +
                       std::to_string(tile->z) + ")");
        }
        // Emptied cells count too: one altered, one emptied and one new tile make 3.
        ++swapped;
    }
    // Takes the full list, unchanged tiles included, as the digests the next rebuild compares
    // with.
    m_Tiles = std::move(rebuild->tiles);
    m_RebuiltTiles = swapped;
    if (swapped > 0) {
        ++m_Version;
    }
    return swapped;
}

// Joins before dropping the job, since the worker uses its fields. Mesh, tile list and version
// stay as they were.
void NavMeshData::CancelRebuild() {
    if (m_Rebuild) {
        m_Rebuild->cancel.store(true);
        m_Rebuild->worker.join();
        m_Rebuild.reset();
    }
}

bool NavMeshData::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    hit.position = Vector3(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity);
    hit.distance = Mathf::Infinity;
    // Written as a negated comparison so that a NaN distance is refused along with negative ones;
    // 0 is allowed.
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
    // The library searches a box, the caller asked for a radius. With a limit of 2, a point offset
    // by (1.5, 0, 1.5) is in the box but 2.12 away, so it is no hit.
    if (distance > maxDistance) {
        return false;
    }
    unsigned char area = 0;
    m_Mesh->getPolyArea(ref, &area);
    hit.hit = true;
    hit.position = nearest;
    hit.distance = distance;
    // Area 3 gives mask 8, the same bit form that `areaMask` takes.
    hit.mask = 1 << area;
    return true;
}

// Places both ends on the mesh, searches a polygon corridor between them, then pulls it straight
// into corners. The path is invalidated first, so every early return leaves it invalid.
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
    // The second test also catches a corridor cut off at MAX_PATH_POLYGONS, whose last polygon is
    // not the one holding the end.
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || m_PathPolygons[count - 1] != endRef;
    Vector3 target = end;
    if (partial) {
        // The end lies outside a partial corridor, so the path aims at the point of its last
        // polygon closest to the end.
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
        // Corners are packed as triples: corner 2 occupies floats 6 to 8.
        const float* c = &m_Straight[static_cast<size_t>(i) * 3];
        path.m_Corners[static_cast<size_t>(i)] = Vector3(c[0], c[1], c[2]);
    }
    path.m_Polygons.assign(m_PathPolygons.begin(), m_PathPolygons.begin() + count);
    path.m_Status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

} // namespace kindling

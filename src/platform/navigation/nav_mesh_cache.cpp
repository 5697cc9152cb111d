/*
 * Turns a set of baked tiles into one block of bytes and back, and checks what it reads before
 * handing it on as mesh tiles. Write builds the body and Framed puts the magic, format and digest
 * in front; Read takes these apart in the same order and passes each tile that has data to
 * ValidTile. Save puts the block on disk through a temporary file. Values are stored as the
 * machine's raw bytes, so Write and Read must change together, and kFormat with them.
 */
#include "platform/navigation/nav_mesh_cache.h"

#include "platform/navigation/nav_digest.h"
#include "platform/navigation/nav_mesh_source.h"

#include <DetourNavMesh.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

namespace kindling {

namespace {

constexpr uint32_t kMagic = 0x5641'4e4b; // "KNAV"
// Raise this whenever the layout changes, including that of the grid, which is stored as a whole
// struct. Read accepts this exact number only, so older files are refused instead of misread.
constexpr uint32_t kFormat = 3;
/// Far more than a tile of this engine's bake ever holds; keeps every size below in range of 64 bits.
constexpr int kMaxCount = 1 << 20;

template <typename T>
void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

/// Reads fixed-size values off the front of a byte range; every read says whether the bytes were there.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_Bytes(bytes) {}
    template <typename T>
    bool Take(T& value) {
        // The room left is found by subtraction because m_At never passes the end, so it cannot
        // wrap, whereas m_At plus a huge size could. A failed read consumes nothing and leaves the
        // output as it was.
        if (m_Bytes.size() - m_At < sizeof value) {
            return false;
        }
        std::memcpy(&value, m_Bytes.data() + m_At, sizeof value);
        m_At += sizeof value;
        return true;
    }
    bool Take(std::vector<unsigned char>& out, size_t size) {
        // Checked before the copy, so a false size in the file fails here and never leads to a
        // large allocation.
        if (m_Bytes.size() - m_At < size) {
            return false;
        }
        out.assign(m_Bytes.data() + m_At, m_Bytes.data() + m_At + size);
        m_At += size;
        return true;
    }
    std::string_view rest() const { return m_Bytes.substr(m_At); }
    bool atEnd() const { return m_At == m_Bytes.size(); }

private:
    std::string_view m_Bytes;
    size_t m_At = 0;
};

// Rounds up to a multiple of 4: 5 gives 8 and 8 stays 8.
size_t Align4(size_t n) {
    return (n + 3) & ~size_t{3};
}

/// Finite and inside the world's bounds: the library's distance sums must never overflow.
bool InWorld(float v) {
    // NaN fails this comparison as infinity does, so neither needs a test of its own.
    return std::fabs(v) <= NavMeshSource::WORLD_EXTENT * 2.0f;
}

bool Finite(const float* v, int count) {
    for (int i = 0; i < count; ++i) {
        if (!InWorld(v[i])) {
            return false;
        }
    }
    return true;
}

// Copies the value out because the tile's bytes need not be aligned for T. The offset counts bytes
// but the index counts elements of T. Nothing is checked here: the caller must already know that
// the element lies inside the data.
template <typename T>
T At(const unsigned char* base, size_t offset, size_t index) {
    T value;
    std::memcpy(&value, base + offset + index * sizeof(T), sizeof(T));
    return value;
}

} // namespace

uint64_t NavMeshCache::SceneKey(std::string_view scene) {
    return NavDigest(scene.data(), scene.size());
}

std::string NavMeshCache::FileName(std::string_view scene) {
    char name[40];
    // The name takes 28 characters and its terminator, within the 40 reserved. The cast gives %llx
    // the exact type it expects, which uint64_t is not on every platform.
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(SceneKey(scene)));
    return name;
}

// Layout: magic, format, digest of the rest; then the scene key, the settings digest, the grid, the tile count and
// each tile as x, z, the digest of its input, its size (0: nothing walkable) and its bytes. The digest keeps a
// damaged file away from the library; the checks of every tile keep a crafted one away.
std::string NavMeshCache::Write(const Contents& contents) {
    std::string body;
    Put(body, contents.scene);
    Put(body, contents.settings);
    Put(body, contents.grid);
    Put(body, static_cast<int32_t>(contents.tiles.size()));
    for (const auto& shared : contents.tiles) {
        const NavTile& tile = *shared;
        Put(body, static_cast<int32_t>(tile.x));
        Put(body, static_cast<int32_t>(tile.z));
        Put(body, tile.digest);
        Put(body, static_cast<int32_t>(tile.data.size()));
        body.append(reinterpret_cast<const char*>(tile.data.data()), tile.data.size());
    }
    return Framed(body);
}

// The digest covers the body only, not the magic and format before it, which Read compares
// directly.
std::string NavMeshCache::Framed(std::string_view body) {
    std::string out;
    Put(out, kMagic);
    Put(out, kFormat);
    Put(out, NavDigest(body.data(), body.size()));
    out.append(body);
    return out;
}

// The contents are cleared first and filled along the way, so after a false result they may hold
// some of the tiles and must not be used. The scene key and settings digest are only handed back,
// not compared with anything: whether the file fits the scene is for the caller to decide.
bool NavMeshCache::Read(std::string_view bytes, Contents& contents, std::string& problem) {
    contents = Contents{};
    Reader in(bytes);
    uint32_t magic = 0, format = 0;
    uint64_t digest = 0;
    if (!in.Take(magic) || !in.Take(format) || !in.Take(digest) || magic != kMagic || format != kFormat) {
        problem = "not a navigation cache of this version";
        return false;
    }
    const std::string_view body = in.rest();
    if (NavDigest(body.data(), body.size()) != digest) {
        problem = "its digest does not match its contents";
        return false;
    }
    Reader r(body);
    int32_t count = 0;
    if (!r.Take(contents.scene) || !r.Take(contents.settings) || !r.Take(contents.grid) || !r.Take(count)) {
        problem = "it ends inside its header";
        return false;
    }
    // Must come before the count and tile checks, which rely on the grid's numbers.
    if (!contents.grid.Sound()) {
        problem = "its tile grid is not one a bake makes";
        return false;
    }
    // Bounds the count before it is used to reserve memory.
    if (count < 0 || count > contents.grid.tileCount()) {
        problem =
            "it claims " + std::to_string(count) + " tiles on a grid of " + std::to_string(contents.grid.tileCount());
        return false;
    }
    std::set<std::pair<int, int>> seen;
    contents.tiles.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        NavTile tile;
        int32_t x = 0, z = 0, size = 0;
        // The sign of size is tested before the cast, since -1 would turn into an enormous size_t.
        if (!r.Take(x) || !r.Take(z) || !r.Take(tile.digest) || !r.Take(size) || size < 0 ||
            !r.Take(tile.data, static_cast<size_t>(size))) {
            problem = "tile " + std::to_string(i) + " is cut short";
            return false;
        }
        tile.x = x;
        tile.z = z;
        const std::string place = "tile (" + std::to_string(x) + ", " + std::to_string(z) + ")";
        // The insert comes last, so only places inside the grid are recorded, and it fails when an
        // earlier tile already took the same place.
        if (x < 0 || z < 0 || x >= contents.grid.tilesX || z >= contents.grid.tilesZ || !seen.insert({x, z}).second) {
            problem = place + " is outside the grid or twice in the file";
            return false;
        }
        std::string why;
        // A size of 0 marks a tile with nothing walkable; it has no header to check and is kept as
        // an empty tile.
        if (size > 0 && !ValidTile(tile.data.data(), tile.data.size(), contents.grid, x, z, why)) {
            problem = place + ": " + why;
            return false;
        }
        contents.tiles.push_back(std::make_shared<const NavTile>(std::move(tile)));
    }
    if (!r.atEnd()) {
        problem = "it has bytes after its last tile";
        return false;
    }
    return true;
}

// Checks one tile in stages that build on each other: the header's identity, its counts, the total
// size those counts imply, and only then the contents of each section. Moving a content check
// ahead of the size check would let it read past the data.
bool NavMeshCache::ValidTile(const unsigned char* data, size_t size, const NavTileGrid& grid, int x, int z,
                             std::string& problem) {
    auto refuse = [&problem](std::string why) {
        problem = std::move(why);
        return false;
    };
    dtMeshHeader h;
    if (size < sizeof h) {
        return refuse("shorter than a tile header");
    }
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
        return refuse("not tile data of this library version");
    }
    // Detour calls the second grid coordinate y; here it is z.
    if (h.x != x || h.y != z || h.layer != 0) {
        return refuse("its header places it elsewhere");
    }
    // This engine's bake: every polygon on the ground, one detail mesh each, no off-mesh links.
    if (h.polyCount < 1 || h.polyCount > grid.maxPolysPerTile() || h.vertCount < 3 || h.vertCount > 0xffff ||
        h.maxLinkCount < 1 || h.maxLinkCount > kMaxCount || h.detailMeshCount != h.polyCount || h.detailVertCount < 0 ||
        h.detailVertCount > kMaxCount || h.detailTriCount < 0 || h.detailTriCount > kMaxCount || h.bvNodeCount < 0 ||
        h.bvNodeCount > 2 * h.polyCount || h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) {
        return refuse("its header claims " + std::to_string(h.polyCount) + " polygons, " + std::to_string(h.vertCount) +
                      " vertices, " + std::to_string(h.maxLinkCount) + " links and " + std::to_string(h.bvNodeCount) +
                      " tree nodes, which no tile of " + std::to_string(grid.maxPolysPerTile()) +
                      " polygons at most has");
    }
    // These are distances and are held to the world's bounds. The quantisation factor is a scale,
    // so it need only be finite and above zero.
    const float scalars[3] = {h.walkableHeight, h.walkableRadius, h.walkableClimb};
    if (!Finite(scalars, 3) || !Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) ||
        !(h.bvQuantFactor > 0.0f) || h.bmin[0] > h.bmax[0] || h.bmin[1] > h.bmax[1] || h.bmin[2] > h.bmax[2]) {
        return refuse("its header holds bounds or sizes outside the world's");
    }
    size_t at = 0;
    // Returns where a section starts and moves on by its padded size. The calls below must follow
    // the order in which Detour lays out a tile; those whose result is dropped still have to be
    // made, because they shift every later section.
    auto section = [&at](size_t bytes) {
        const size_t start = at;
        at += Align4(bytes);
        return start;
    };
    section(sizeof(dtMeshHeader));
    const size_t vertsAt = section(sizeof(float) * 3 * static_cast<size_t>(h.vertCount));
    const size_t polysAt = section(sizeof(dtPoly) * static_cast<size_t>(h.polyCount));
    section(sizeof(dtLink) * static_cast<size_t>(h.maxLinkCount));
    const size_t detailMeshesAt = section(sizeof(dtPolyDetail) * static_cast<size_t>(h.detailMeshCount));
    const size_t detailVertsAt = section(sizeof(float) * 3 * static_cast<size_t>(h.detailVertCount));
    const size_t detailTrisAt = section(4 * static_cast<size_t>(h.detailTriCount));
    const size_t bvAt = section(sizeof(dtBVNode) * static_cast<size_t>(h.bvNodeCount));
    // From here on, an index below its header count is known to lie inside the data, which the
    // reads below depend on.
    if (at != size) {
        return refuse("its header's counts make " + std::to_string(at) + " bytes, but it has " + std::to_string(size));
    }
    // Counts single floats, three to a vertex: float 7 belongs to vertex 2.
    for (int i = 0; i < h.vertCount * 3; ++i) {
        if (!InWorld(At<float>(data, vertsAt, static_cast<size_t>(i)))) {
            return refuse("vertex " + std::to_string(i / 3) + " lies outside the world's bounds");
        }
    }
    for (int i = 0; i < h.detailVertCount * 3; ++i) {
        if (!InWorld(At<float>(data, detailVertsAt, static_cast<size_t>(i)))) {
            return refuse("detail vertex " + std::to_string(i / 3) + " lies outside the world's bounds");
        }
    }
    for (int i = 0; i < h.polyCount; ++i) {
        const auto poly = At<dtPoly>(data, polysAt, static_cast<size_t>(i));
        const std::string name = "polygon " + std::to_string(i);
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON || poly.getType() != DT_POLYTYPE_GROUND ||
            poly.getArea() >= NavArea::MAX_AREAS) {
            return refuse(name + " has a kind, area or corner count no bake makes");
        }
        for (int j = 0; j < poly.vertCount; ++j) {
            // Detour stores an inner neighbour as its index plus one, with 0 for none, so a value
            // equal to polyCount is valid: among 10 polygons, 10 means polygon 9. With DT_EXT_LINK
            // set, the low byte is instead one of the eight sides, 0 to 7, of the tile.
            const unsigned short nei = poly.neis[j];
            const bool external = (nei & DT_EXT_LINK) != 0;
            if (poly.verts[j] >= h.vertCount || (external && (nei & 0xff) > 7) || (!external && nei > h.polyCount)) {
                return refuse(name + " refers to a corner or neighbour outside the tile");
            }
        }
        const auto detail = At<dtPolyDetail>(data, detailMeshesAt, static_cast<size_t>(i));
        // Added in 64 bits because the bases are unsigned 32-bit values: 4294967295 plus 1 would
        // wrap to 0 and pass.
        if (static_cast<int64_t>(detail.vertBase) + detail.vertCount > h.detailVertCount ||
            static_cast<int64_t>(detail.triBase) + detail.triCount > h.detailTriCount) {
            return refuse(name + "'s detail lies outside the tile");
        }
        // The library's nearest point on a polygon measures to the edges of its detail triangles that lie on its
        // boundary: there must be one.
        if (detail.triCount < 1) {
            return refuse(name + " has no detail triangles");
        }
        // A detail triangle numbers the polygon's own corners first and its extra detail vertices
        // after them, so 5 corners and 2 extra vertices allow 0 to 6.
        const int corners = poly.vertCount + detail.vertCount;
        bool boundary = false;
        for (int t = 0; t < detail.triCount; ++t) {
            // Each triangle takes four bytes, three corner numbers and then its edge flags: with
            // triBase 3, triangle 2 starts at byte 20 of the section.
            const size_t tri = (static_cast<size_t>(detail.triBase) + static_cast<size_t>(t)) * 4;
            const int a = At<unsigned char>(data, detailTrisAt, tri);
            const int b = At<unsigned char>(data, detailTrisAt, tri + 1);
            const int c = At<unsigned char>(data, detailTrisAt, tri + 2);
            if (a >= corners || b >= corners || c >= corners || a == b || b == c || a == c) {
                return refuse(name + "'s detail triangle " + std::to_string(t) +
                              " is not a triangle of the polygon's corners");
            }
            const int flags = At<unsigned char>(data, detailTrisAt, tri + 3);
            for (int edge = 0; edge < 3; ++edge) {
                boundary = boundary || (dtGetDetailTriEdgeFlags(static_cast<unsigned char>(flags), edge) &
                                        DT_DETAIL_EDGE_BOUNDARY) != 0;
            }
        }
        if (!boundary) {
            return refuse(name + "'s detail triangles have no edge on its boundary");
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        // A negative value is the distance to skip: -5 in node 10 leads on to node 15, which is
        // allowed with 15 nodes or more, since landing exactly on the end finishes the walk.
        // INT32_MIN is refused because its negation does not fit in an int.
        const auto node = At<dtBVNode>(data, bvAt, static_cast<size_t>(i));
        // A leaf names a polygon; an inner node skips its subtree, which must end inside the tree.
        if (node.i >= 0 ? node.i >= h.polyCount
                        : (node.i == INT32_MIN || static_cast<int64_t>(i) - node.i > h.bvNodeCount)) {
            return refuse("tree node " + std::to_string(i) + " points outside the tile");
        }
    }
    return true;
}

// Writes beside the target and renames at the end, so a write that fails partway leaves an earlier
// cache file as it was.
bool NavMeshCache::Save(const std::string& path, const Contents& contents) {
    const std::string bytes = Write(contents);
    std::error_code ec;
    // The error is not looked at here: if the folder is missing, opening the file below fails and
    // is reported there.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Pushes out buffered bytes before the stream is tested, so a full disk shows up here and
        // not unnoticed when the stream closes.
        out.flush();
        if (!out) {
            // Closed first because Windows does not normally remove a file that is still open.
            out.close();
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    // The block above has ended, so the stream is closed before its file is renamed. An existing
    // file at the path is replaced.
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

} // namespace kindling

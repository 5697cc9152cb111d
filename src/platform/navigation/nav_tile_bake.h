#pragma once

#include "platform/navigation/nav_mesh_build_settings.h"
#include "platform/navigation/nav_mesh_source.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kindling {

/// The grid of tiles a navigation mesh is baked in. Tile (x, z) covers the ground from origin + (x, z) * tileWorld
/// for one tileWorld each way; originY is the floor of the bake's voxels, half a cell below the lowest geometry so
/// that flat ground sits mid-cell. A mesh keeps its grid for every later rebuild of its tiles.
struct NavTileGrid {
    /// Most tiles a mesh holds: the library's polygon references share 22 bits between tile and polygon.
    static constexpr int MAX_TILES = 16384;

    float originX = 0.0f;
    float originY = 0.0f;
    float originZ = 0.0f;
    float tileWorld = 0.0f;
    int tilesX = 0;
    int tilesZ = 0;

    /// The grid over `source` for `settings`. False, with `problem` said, when the source has no geometry, reaches
    /// beyond the world's bounds or needs more than MAX_TILES; the counts are checked before any is formed as an
    /// int, so no extent can overflow them.
    static bool Plan(const NavMeshSource& source, const NavMeshBuildSettings& settings, NavTileGrid& grid,
                     std::string& problem);
    /// Whether the grid could have come from Plan: inside the world, tiles no smaller than the smallest settings
    /// make, within MAX_TILES.
    bool Sound() const;
    int tileCount() const { return tilesX * tilesZ; }
    /// Bits of a polygon reference that number the tiles; the remaining 22 - tileBits number polygons in a tile.
    int tileBits() const;
    int maxPolysPerTile() const { return 1 << (22 - tileBits()); }
    bool operator==(const NavTileGrid&) const = default;
};

/// One tile as baked: its place, the digest of the input it was baked from, and the library's tile data (empty
/// when nothing walkable came out of that input).
struct NavTile {
    int x = 0;
    int z = 0;
    uint64_t digest = 0;
    std::vector<unsigned char> data;
};

/// A line for the engine log, kept by a bake that may run away from the main thread.
struct NavBakeMessage {
    bool error = false;
    std::string text;
};

/// Bakes the tiles of one source on one grid. It reads only the source and settings it was given and writes only
/// its own results and messages, so a worker thread may own one while the main thread goes on.
class NavTileBaker {
public:
    /// `source` must outlive the baker; `where` prefixes its messages.
    NavTileBaker(const NavMeshSource& source, const NavMeshBuildSettings& settings, const NavTileGrid& grid,
                 std::string where);

    /// Digest of tile (x, z)'s input: the triangles touching it or the border round it, the grid and the
    /// settings. 0 when no triangle touches it (such a tile has no mesh).
    uint64_t Digest(int x, int z) const { return m_Digests[static_cast<size_t>(z * m_Grid.tilesX + x)]; }
    /// Bakes tile (x, z) into `tile`, digest included. False when the library fails; the reason is among
    /// messages().
    bool Bake(int x, int z, NavTile& tile);
    const std::vector<NavBakeMessage>& messages() const { return m_Messages; }

private:
    const NavMeshSource& m_Source;
    NavMeshBuildSettings m_Settings;
    NavTileGrid m_Grid;
    std::string m_Where;
    std::vector<unsigned char> m_WalkArea;
    std::vector<std::vector<int>> m_Buckets;
    std::vector<uint64_t> m_Digests;
    std::vector<NavBakeMessage> m_Messages;
};

} // namespace kindling

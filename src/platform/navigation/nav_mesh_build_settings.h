#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kindling {

/// How a scene's navigation mesh is baked: the agent it is made for and the resolution of the bake. A scene
/// states them in its data under "navigation" (see Read); missing keys keep these defaults.
struct NavMeshBuildSettings {
    static constexpr float MIN_CELL_SIZE = 0.01f;
    static constexpr int MIN_TILE_SIZE = 16;
    static constexpr int MAX_TILE_SIZE = 1024;

    /// The agent the mesh is made for: the mesh keeps this far from walls and ledges.
    float agentRadius = 0.5f;
    /// Clearance needed under anything overhead.
    float agentHeight = 2.0f;
    /// The highest step the agent walks up.
    float agentClimb = 0.4f;
    /// The steepest walkable surface, in degrees.
    float agentSlope = 45.0f;
    /// Horizontal and vertical size of the voxels the bake works on: smaller is finer and slower.
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    /// Width of one tile of the mesh, in cells. Large worlds are baked as a grid of tiles.
    int tileSize = 128;
    /// Regions smaller than this many cells (squared size) are dropped, such as the tops of posts.
    float minRegionArea = 8.0f;
    /// Whether a scene's request to refresh the mesh after building pieces are placed rebuilds the tiles the
    /// change touches. Off: the mesh stays as baked at load and such requests have no effect, as the game
    /// expects.
    bool refreshAfterBuilding = false;
    /// Folder of baked meshes kept between runs: one file per scene, keyed by the scene and these settings, with
    /// the digest of each tile's input inside (empty: none).
    std::string cacheFolder;

    /// Reads the "navigation" object of a scene; every bad key is logged as `<where>.<key>: ...` and keeps its
    /// default. False when something was wrong.
    bool Read(const nlohmann::json& object, std::string_view where);
    /// Hears each problem of Read: the key (empty for the object itself) and what is wrong with it.
    using ReadReport = std::function<void(const std::string& key, const std::string& problem)>;
    /// As Read, with the problems given to `report` instead of the log (corrections still go to the log).
    bool Read(const nlohmann::json& object, std::string_view where, const ReadReport& report);
    /// Settings that cannot bake (negative sizes...) are corrected with a logged warning naming `where`.
    void Validate(std::string_view where);
    /// A digest of every setting that shapes the baked mesh (not the cache folder or the refresh switch).
    uint64_t Digest() const;
};

} // namespace kindling

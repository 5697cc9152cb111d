/*
 * Checks how a baked navigation mesh is updated tile by tile and how its tiles are kept on disk.
 * Tests change a list of boxes and request a refresh, for which the source collector hands over
 * the world with those boxes; finishing the refresh or running frames then puts the new tiles in
 * place. Tile references and the mesh version show what was swapped and when. The cache tests
 * count the tiles baked and overwrite the file with damaged bytes to see it replaced.
 */
#include "navigation_test.h"

#include "platform/navigation/nav_mesh_cache.h"

#include <DetourNavMesh.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <thread>
#include <utility>

namespace kindling::test {
namespace {

/// The wall world in tiles of 6.4 m (7 x 7 of them), refreshed from `world` plus whatever boxes are placed.
class NavMeshRebuilds : public NavigationTest {
protected:
    static NavMeshBuildSettings Settings() {
        NavMeshBuildSettings settings;
        settings.tileSize = 32;
        settings.refreshAfterBuilding = true;
        return settings;
    }

    // The first bake sees the bare wall world, while the collector reads m_Placed when it is
    // called. A test must therefore change m_Placed first and call RequestRefresh() after it; the
    // box is then the difference between the two sources.
    void BakeRefreshable(const NavMeshBuildSettings& settings = Settings()) {
        nav().SetSourceCollector([this](NavMeshSource& out) {
            out = WallWorld();
            for (const auto& [center, size] : m_Placed) {
                out.AddBox(center, size);
            }
        });
        ASSERT_TRUE(nav().Bake(WallWorld(), settings, "test world"));
    }

    /// The library's reference of every tile place: a rebuilt tile gets a new one.
    std::map<std::pair<int, int>, dtTileRef> TileRefs() {
        std::map<std::pair<int, int>, dtTileRef> refs;
        const NavTileGrid& grid = nav().mesh().grid();
        for (int z = 0; z < grid.tilesZ; ++z) {
            for (int x = 0; x < grid.tilesX; ++x) {
                // Detour answers 0 for a place without a tile, so one that appears or vanishes
                // shows as a change too. The reference carries a salt that moves on when a tile is
                // removed, so a swapped tile differs even in the same place.
                refs[{x, z}] = nav().mesh().detourMesh()->getTileRefAt(x, z, 0);
            }
        }
        return refs;
    }

    /// Tiles whose ground, widened by the bake's border round each tile, the box touches.
    std::set<std::pair<int, int>> TilesTouched(Vector3 center, Vector3 size) {
        const NavTileGrid& grid = nav().mesh().grid();
        const NavMeshBuildSettings& s = nav().mesh().settings();
        // The radius is rounded up to whole cells and three more are added: a radius of 0.5 with
        // cells of 0.2 gives ceil(2.5) + 3 = 6 cells, or 1.2 m. A box that close can change a tile
        // without standing on its ground.
        const float border = (std::ceil(s.agentRadius / s.cellSize) + 3.0f) * s.cellSize;
        std::set<std::pair<int, int>> tiles;
        for (int z = 0; z < grid.tilesZ; ++z) {
            for (int x = 0; x < grid.tilesX; ++x) {
                const float x0 = grid.originX + static_cast<float>(x) * grid.tileWorld - border;
                const float z0 = grid.originZ + static_cast<float>(z) * grid.tileWorld - border;
                const float x1 = x0 + grid.tileWorld + 2 * border, z1 = z0 + grid.tileWorld + 2 * border;
                if (center.x + size.x / 2 >= x0 && center.x - size.x / 2 <= x1 && center.z + size.z / 2 >= z0 &&
                    center.z - size.z / 2 <= z1) {
                    tiles.insert({x, z});
                }
            }
        }
        return tiles;
    }

    std::vector<std::pair<Vector3, Vector3>> m_Placed;
};

TEST_F(NavMeshRebuilds, APlacedPieceRebuildsOnlyTheTilesItTouches) {
    BakeRefreshable();
    const auto before = TileRefs();
    const uint64_t version = nav().mesh().version();
    const struct {
        Vector3 center, size;
    } pieces[] = {
        {Vector3(10, 1, 10), Vector3(2, 2, 2)},    // inside one tile, clear of its border
        {Vector3(-7, 1, -13), Vector3(1, 2, 6)},   // across a tile edge
        {Vector3(14, 1, -3), Vector3(0.4f, 2, 9)}, // a thin wall over two edges
    };
    auto refs = before;
    for (const auto& piece : pieces) {
        SCOPED_TRACE(piece.center.ToString());
        m_Placed.push_back({piece.center, piece.size});
        ASSERT_TRUE(nav().RequestRefresh());
        const int swapped = nav().FinishRefresh();
        const auto touched = TilesTouched(piece.center, piece.size);
        EXPECT_EQ(swapped, static_cast<int>(touched.size()));
        const auto after = TileRefs();
        for (const auto& [place, ref] : after) {
            // Checked both ways: a touched tile must have a new reference and an untouched one
            // must keep the reference it had before this piece.
            EXPECT_EQ(ref != refs[place], touched.count(place) == 1) << place.first << ", " << place.second;
        }
        refs = after;
        NavMeshHit hit;
        // The pieces are 2 m high and centered at y = 1, so this samples at their foot. The reach
        // of 0.3 m stays short of any ground left: even the 0.4 m wall clears 0.2 m plus the
        // agent's radius of 0.5 to each side, and its top is 2 m up.
        EXPECT_FALSE(NavMesh::SamplePosition(piece.center - Vector3(0, 1, 0), hit, 0.3f, NavMesh::AllAreas))
            << "the piece's ground is gone";
    }
    EXPECT_GT(nav().mesh().version(), version) << "paths from before are not followed";
    EXPECT_EQ(nav().mesh().bakedTiles(), 49) << "the first bake was the only whole one";

    // Nothing changed: nothing is rebuilt. The piece taken away again: its tiles come back as before.
    ASSERT_TRUE(nav().RequestRefresh());
    EXPECT_EQ(nav().FinishRefresh(), 0);
    m_Placed.clear();
    ASSERT_TRUE(nav().RequestRefresh());
    EXPECT_GT(nav().FinishRefresh(), 0);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-10, 0, 0), Vector3(10, 0, 0), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    EXPECT_TRUE(log().errors().empty());

    // A piece beyond the ground the mesh was baked over waits for the scene's next load, and says so once.
    EXPECT_TRUE(log().warnings().empty());
    const auto refsBefore = TileRefs();
    // The box spans x from 29 to 31, off the baked ground. The second round adds it again, so the
    // single warning expected below proves that a repeat is silent.
    for (int i = 0; i < 2; ++i) {
        m_Placed.push_back({Vector3(30, 1, 0), Vector3(2, 2, 2)});
        ASSERT_TRUE(nav().RequestRefresh());
        EXPECT_EQ(nav().FinishRefresh(), 0);
    }
    EXPECT_EQ(TileRefs(), refsBefore);
    EXPECT_EQ(log().warnings(), std::vector<std::string>{"test world: navigation: geometry now reaches beyond the "
                                                         "ground the mesh was baked over; it is meshed only from the "
                                                         "scene's next load"});
}

TEST_F(NavMeshRebuilds, AgentsKeepWalkingOnTheOldTilesWhileARebuildRuns) {
    BakeRefreshable();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // A shared_future can be waited on repeatedly, so the queued rebuild passes at once after the
    // release. If an assertion ends the test early, destroying the promise makes the future ready
    // too, and the wait ends.
    nav().mesh().SetRebuildGate([released] { released.wait(); });
    NavMeshAgent& agent = MakeAgent("Walker", Vector3(-15, 0, -15));
    RunFrames(1);
    ASSERT_TRUE(agent.SetDestination(Vector3(15, 0, 15)));
    RunFrames(10);

    m_Placed.push_back({Vector3(10, 1, -10), Vector3(3, 2, 3)}); // off the agent's way
    ASSERT_TRUE(nav().RequestRefresh());
    EXPECT_TRUE(nav().RequestRefresh()) << "a second request while one runs is queued";
    const uint64_t version = nav().mesh().version();
    for (int frame = 0; frame < 30; ++frame) {
        const Vector3 at = agent.transform().position();
        RunFrames(1);
        EXPECT_GT(Vector3::Distance(agent.transform().position(), at), 0.01f) << "frame " << frame;
        EXPECT_TRUE(nav().refreshing());
        EXPECT_EQ(nav().mesh().version(), version) << "the old tiles stay until the rebuild is done";
    }
    release.set_value();
    // The sleep gives the rebuild real time and the frames keep the engine going, as
    // FinishRefresh() is not called here. The cap of 600 rounds turns a rebuild that never ends
    // into a failed check.
    for (int frame = 0; frame < 600 && nav().refreshing(); ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        RunFrames(1);
    }
    EXPECT_FALSE(nav().refreshing()) << "the queued request ran after the first";
    EXPECT_GT(nav().mesh().version(), version);
    RunSeconds(15.0f);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_LT(Vector3::Distance(agent.transform().position(), Vector3(15, 0, 15)), 0.6f);
}

TEST_F(NavMeshRebuilds, DestroyingTheEngineWhileARebuildRunsWaitsForIt) {
    for (const bool withAgent : {false, true}) {
        auto own = std::make_unique<Engine>(settings());
        own->log().SetEchoToStderr(false);
        NavigationSystem& navigation = own->System<NavigationSystem>();
        // The added box makes the collected world differ from the baked one, which gives the
        // rebuild tiles to work on.
        navigation.SetSourceCollector([](NavMeshSource& out) {
            out = WallWorld();
            out.AddBox(Vector3(10, 1, 10), Vector3(2, 2, 2));
        });
        ASSERT_TRUE(navigation.Bake(WallWorld(), Settings(), "doomed"));
        // The delay keeps the rebuild unfinished when reset() is reached; without it the work
        // might be done before the engine goes, and the wait would go untested.
        navigation.mesh().SetRebuildGate([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
        if (withAgent) {
            GameObject& object = own->CreateGameObject("Walker");
            object.AddComponent<NavMeshAgent>();
            own->Tick();
        }
        ASSERT_TRUE(navigation.RequestRefresh());
        EXPECT_TRUE(navigation.refreshing());
        own.reset();
    }
}

// ---- the cache ----

std::vector<std::filesystem::path> Files(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    return files;
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(NavMeshRebuilds, TheCacheKeepsOneFilePerSceneAcrossLayoutsAndSettings) {
    TemporaryFolder folder;
    NavMeshBuildSettings settings = Settings();
    settings.cacheFolder = folder.path();
    BakeRefreshable(settings);
    EXPECT_FALSE(nav().mesh().loadedFromCache());
    ASSERT_EQ(Files(folder.path()).size(), 1u);

    // A piece placed and refreshed: the worker brings the scene's file up to date, and the next load of that
    // layout bakes nothing.
    m_Placed.push_back({Vector3(10, 1, 10), Vector3(2, 2, 2)});
    ASSERT_TRUE(nav().RequestRefresh());
    nav().FinishRefresh();
    NavMeshSource placed = WallWorld();
    placed.AddBox(Vector3(10, 1, 10), Vector3(2, 2, 2));
    // Bake() uses the source it is given, not the collector's, so the layout is put together again
    // here. It has to match the refreshed one for no tile to be baked.
    ASSERT_TRUE(nav().Bake(placed, settings, "test world"));
    EXPECT_TRUE(nav().mesh().loadedFromCache());
    EXPECT_EQ(nav().mesh().bakedTiles(), 0);

    // Back to the first layout: only the piece's tiles are baked, in the same one file.
    ASSERT_TRUE(nav().Bake(WallWorld(), settings, "test world"));
    EXPECT_FALSE(nav().mesh().loadedFromCache());
    // A bake that redoes even a few tiles does not count as loaded from the cache, though the rest
    // are taken over from the file.
    EXPECT_EQ(nav().mesh().bakedTiles(), static_cast<int>(TilesTouched(Vector3(10, 1, 10), Vector3(2, 2, 2)).size()));
    for (int layout = 0; layout < 5; ++layout) {
        NavMeshSource moved = WallWorld();
        // The box moves through x = -15, -9, -3, 3 and 9, and a bake redoes the tiles it left and
        // those it entered. With 1.2 m of border on each side it is 3.4 m across, less than a 6.4
        // m tile, so it touches at most 2 x 2 tiles; both places together make at most 8.
        moved.AddBox(Vector3(-15.0f + static_cast<float>(layout) * 6.0f, 1, 12), Vector3(1, 2, 1));
        ASSERT_TRUE(nav().Bake(moved, settings, "test world"));
        EXPECT_LT(nav().mesh().bakedTiles(), 10);
    }
    settings.agentRadius = 0.3f;
    ASSERT_TRUE(nav().Bake(WallWorld(), settings, "test world"));
    EXPECT_EQ(nav().mesh().bakedTiles(), 49) << "other settings, every tile anew";
    EXPECT_EQ(Files(folder.path()).size(), 1u) << "one file for the scene whatever its layouts and settings";
    ASSERT_TRUE(nav().Bake(WallWorld(), settings, "another scene"));
    EXPECT_EQ(Files(folder.path()).size(), 2u);
    EXPECT_TRUE(log().warnings().empty());
}

/// Writes `value` into a tile's bytes at `offset`.
template <typename T>
void Poke(NavTile& tile, size_t offset, T value) {
    // The type of value decides how many bytes are written, so it must match the field: int for
    // the header's counts, unsigned short for a polygon's corners and neighbours.
    std::memcpy(tile.data.data() + offset, &value, sizeof value);
}

TEST_F(NavMeshRebuilds, ADamagedOrCraftedCacheIsReportedDeletedAndBakedAnew) {
    TemporaryFolder folder;
    NavMeshBuildSettings settings = Settings();
    settings.cacheFolder = folder.path();
    ASSERT_TRUE(nav().Bake(WallWorld(), settings, "test world"));
    const std::filesystem::path file = Files(folder.path()).at(0);
    // Serves as the base of the damaged images and as the bytes each fresh bake must reproduce, so
    // equal input has to give an equal file.
    const std::string good = ReadAll(file);
    NavMeshCache::Contents contents;
    std::string problem;
    ASSERT_TRUE(NavMeshCache::Read(good, contents, problem)) << problem;

    auto header = [](NavTile& tile) {
        dtMeshHeader h;
        std::memcpy(&h, tile.data.data(), sizeof h);
        return h;
    };
    // Each changes the first tile and writes the file back with a correct digest, as a crafter would.
    const struct {
        const char* what;
        std::function<void(NavTile&)> craft;
    } crafted[] = {
        {"a header claiming 60,000 polygons", [](NavTile& t) { Poke(t, offsetof(dtMeshHeader, polyCount), 60000); }},
        {"a header claiming no links", [](NavTile& t) { Poke(t, offsetof(dtMeshHeader, maxLinkCount), 0); }},
        {"data cut short", [](NavTile& t) { t.data.resize(t.data.size() - 4); }},
        {"a header placing the tile elsewhere", [](NavTile& t) { Poke(t, offsetof(dtMeshHeader, x), t.x + 1); }},
        {"a polygon corner outside the tile",
         [&header](NavTile& t) {
             const dtMeshHeader h = header(t);
             // In Detour's layout the vertices follow the header, three floats each and rounded up
             // to 4 bytes, and the polygons come next. Ten vertices take 120 bytes; valid corners
             // are then 0 to 9.
             const size_t poly = sizeof(dtMeshHeader) + ((sizeof(float) * 3 * h.vertCount + 3) & ~size_t{3});
             Poke(t, poly + offsetof(dtPoly, verts), static_cast<unsigned short>(h.vertCount + 5));
         }},
        {"a neighbour outside the tile",
         [&header](NavTile& t) {
             const dtMeshHeader h = header(t);
             const size_t poly = sizeof(dtMeshHeader) + ((sizeof(float) * 3 * h.vertCount + 3) & ~size_t{3});
             // Detour stores a neighbour as its polygon index plus one, with 0 for none. Among 7
             // polygons the value 7 is the last one, so polyCount + 1 = 8 is the first to point
             // outside.
             Poke(t, poly + offsetof(dtPoly, neis), static_cast<unsigned short>(h.polyCount + 1));
         }},
        {"a vertex that is not finite",
         [](NavTile& t) { Poke(t, sizeof(dtMeshHeader), std::numeric_limits<float>::quiet_NaN()); }},
    };
    // These three and the flipped image take indices 0 to 3. The loop below finds a crafted case
    // at i - 4, so another entry here would shift that offset.
    std::vector<std::string> damaged = {good.substr(0, good.size() / 2), "garbage", ""};
    std::string flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5a);
    damaged.push_back(flipped);
    for (const auto& c : crafted) {
        NavMeshCache::Contents copy = contents;
        // The copied contents still share their const tiles with the original. The tile itself is
        // therefore copied, changed and put behind a new pointer, which leaves contents intact for
        // the next case.
        NavTile tile = *copy.tiles.front();
        c.craft(tile);
        copy.tiles.front() = std::make_shared<const NavTile>(std::move(tile));
        damaged.push_back(NavMeshCache::Write(copy));
        EXPECT_FALSE(NavMeshCache::Read(damaged.back(), copy, problem)) << c.what;
    }
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i < 4 ? "damaged " + std::to_string(i) : crafted[i - 4].what);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Bake() reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged[i];
        log().Clear();
        ASSERT_TRUE(nav().Bake(WallWorld(), settings, "test world"));
        EXPECT_FALSE(nav().mesh().loadedFromCache());
        EXPECT_EQ(nav().mesh().bakedTiles(), 49);
        ASSERT_EQ(log().warnings().size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(log().warnings()[0].rfind(
                      "test world: navigation bake: cached mesh " + file.string() + " is unreadable (", 0),
                  0u)
            << log().warnings()[0];
        EXPECT_NE(log().warnings()[0].find("); baking anew"), std::string::npos);
        EXPECT_EQ(ReadAll(file), good) << "the bad file is replaced by the fresh bake";
        NavMeshPath path;
        EXPECT_TRUE(NavMesh::CalculatePath(Vector3(-10, 0, 0), Vector3(10, 0, 0), NavMesh::AllAreas, path));
    }
    ASSERT_TRUE(nav().Bake(WallWorld(), settings, "test world"));
    EXPECT_TRUE(nav().mesh().loadedFromCache());
}

} // namespace
} // namespace kindling::test

/*
 * Checks what a finished mesh answers and what may go into one. The tests gather geometry in a
 * source, bake it with chosen settings, and then ask the static NavMesh functions for the nearest
 * point or a path, which work on the mesh the fixture's navigation system holds. Bad geometry,
 * settings and coordinates are fed in as well, and the log is compared word for word. Queries need
 * a successful bake first; without one they find nothing.
 */
#include "navigation_test.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kindling::test {
namespace {

using NavMeshQueries = NavigationTest;

TEST_F(NavMeshQueries, PathAroundTheWallIsCompleteAndCloseToTheShortest) {
    BakeWallWorld();
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-10, 0, 0), Vector3(10, 0, 0), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners().size(), 3u) << "a straight line would go through the wall";
    EXPECT_NEAR(path.corners().front().x, -10.0f, 0.05f);
    EXPECT_NEAR(path.corners().back().x, 10.0f, 0.05f);
    // Shortest way for an agent of radius 0.5: round the wall's corners at that distance.
    const float corner = std::hypot(10.0f - (kWallHalfX + 0.5f), kWallHalfZ + 0.5f);
    // The way has three parts: a slanted leg to the wall's corner, a stretch along the wall and an
    // equal leg back. A real agent may round the corner in an arc, which is a little shorter than
    // this square turn, so the lower bound lies below the estimate.
    const float shortest = 2.0f * corner + 2.0f * (kWallHalfX + 0.5f);
    EXPECT_GT(path.length(), shortest * 0.97f);
    EXPECT_LT(path.length(), shortest * 1.05f);
    for (size_t i = 1; i < path.corners().size(); ++i) {
        // Every leg keeps out of the wall: sample along it.
        for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
            const Vector3 p = Vector3::Lerp(path.corners()[i - 1], path.corners()[i], t);
            EXPECT_FALSE(InsideWall(p, 0.3f)) << p.ToString();
        }
    }
}

TEST_F(NavMeshQueries, TargetOnAnUnreachableBoxGivesAPartialPathToItsFoot) {
    NavMeshSource source;
    source.AddGround(Vector3::zero(), 40.0f, 40.0f);
    source.AddBox(Vector3(8, 1.5f, 0), Vector3(4, 3, 4)); // far too high to climb; its top is walkable
    ASSERT_TRUE(nav().Bake(source, NavMeshBuildSettings{}, "box world"));

    NavMeshHit top;
    // Shows that the target itself lies on the mesh. The partial status below then comes from the
    // missing connection between ground and box top, not from an end that could not be placed.
    ASSERT_TRUE(NavMesh::SamplePosition(Vector3(8, 3, 0), top, 0.5f, NavMesh::AllAreas));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-10, 0, 0), Vector3(8, 3, 0), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
    const Vector3 end = path.corners().back();
    EXPECT_NEAR(end.y, 0.0f, 0.2f) << "ends on the ground";
    EXPECT_NEAR(end.x, 8.0f - 2.0f - 0.5f, 0.4f) << "as near the target as the ground allows";
}

TEST_F(NavMeshQueries, PathsWithAnEndOffTheMeshAreInvalid) {
    BakeWallWorld();
    NavMeshPath path;
    const struct {
        Vector3 from, to;
    } cases[] = {
        {Vector3(-10, 0, 0), Vector3(100, 0, 0)},   {Vector3(100, 0, 0), Vector3(-10, 0, 0)},
        {Vector3(-10, 0, 0), Vector3(-10, 50, 0)},  {Vector3(-10, 0, 0), Vector3(NAN, 0, 0)},
        {Vector3(-1e30f, 0, 0), Vector3(10, 0, 0)},
    };
    // The table puts each end off the mesh in turn, then tries a target too high above it and
    // coordinates that are not a number or far out of range. Each must fail and leave no corners.
    for (const auto& c : cases) {
        EXPECT_FALSE(NavMesh::CalculatePath(c.from, c.to, NavMesh::AllAreas, path)) << c.to.ToString();
        EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);
        EXPECT_TRUE(path.corners().empty());
    }
}

TEST_F(NavMeshQueries, SamplePositionFindsTheNearestPointOnlyWithinReach) {
    BakeWallWorld();
    const struct {
        Vector3 at;
        float radius;
        bool found;
        Vector3 expected;
    } cases[] = {
        {Vector3(5, 0.5f, 5), 1.0f, true, Vector3(5, 0, 5)},
        {Vector3(5, 3, 5), 1.0f, false, {}}, // above the ground, out of reach
        {Vector3(5, 3, 5), 3.5f, true, Vector3(5, 0, 5)},
        {Vector3(0, 0, 0), 1.0f, false, {}},              // inside the wall: the ground is eroded there
        {Vector3(0, 0, 0), 3.0f, true, Vector3(0, 2, 0)}, // the wall's top is nearer than the ground
        {Vector3(-2.5f, 0, 0), 1.0f, true, Vector3(-2.5f, 0, 0)},
        {Vector3(500, 0, 500), 10.0f, false, {}}, // far off the mesh: the library finds no polygon
        {Vector3(25, 0, 0), 10.0f, true, Vector3(19.4f, 0, 0)},
        {Vector3(5, 0, 5), -1.0f, false, {}},
        {Vector3(5, 0, 5), NAN, false, {}},
        {Vector3(NAN, 0, 5), 10.0f, false, {}},
        {Vector3(1e30f, 0, 0), 1e30f, false, {}}, // absurd input is refused, not searched for ever
        {Vector3(5, 0.5f, 5), INFINITY, true, Vector3(5, 0, 5)},
    };
    // The reach is a distance in space, not just along the ground: from 3 m up, a radius of 1
    // finds nothing and 3.5 finds the ground. At (25, 0, 0) the nearest point is near 19.4, about
    // 5.6 m away and within 10. An infinite radius is accepted, a negative one or NaN is not.
    for (const auto& c : cases) {
        NavMeshHit hit;
        const bool found = NavMesh::SamplePosition(c.at, hit, c.radius, NavMesh::AllAreas);
        EXPECT_EQ(found, c.found) << c.at.ToString() << " within " << c.radius;
        EXPECT_EQ(hit.hit, c.found);
        if (c.found) {
            EXPECT_LE(hit.distance, c.radius);
            EXPECT_NEAR(hit.position.x, c.expected.x, 0.3f) << c.at.ToString();
            EXPECT_NEAR(hit.position.y, c.expected.y, 0.2f) << c.at.ToString();
            EXPECT_NEAR(hit.position.z, c.expected.z, 0.3f) << c.at.ToString();
            EXPECT_EQ(hit.mask, 1 << NavArea::WALKABLE);
        } else {
            // A miss fills the hit with infinities, so a caller must look at the result before
            // using the position.
            EXPECT_TRUE(std::isinf(hit.position.x));
            EXPECT_TRUE(std::isinf(hit.distance));
        }
    }
}

TEST_F(NavMeshQueries, WithoutAMeshEveryQueryFindsNothing) {
    NavMeshHit hit;
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3::zero(), hit, 100.0f, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::CalculatePath(Vector3::zero(), Vector3::one(), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);
}

TEST_F(NavMeshQueries, AreasKeepTheirMaskAndNotWalkableBlocks) {
    NavMeshSource source;
    source.AddGround(Vector3(-10, 0, 0), 20.0f, 20.0f);
    // This square covers x from 0 to 20 and meets the first one along x = 0, so a path between
    // their centers has to cross from one area to the other.
    source.AddGround(Vector3(10, 0, 0), 20.0f, 20.0f, NavArea::JUMP);
    source.AddGround(Vector3(0, 0, 30), 20.0f, 20.0f, NavArea::NOT_WALKABLE);
    ASSERT_TRUE(nav().Bake(source, NavMeshBuildSettings{}, "areas"));
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(Vector3(10, 0, 0), hit, 1.0f, NavMesh::AllAreas));
    EXPECT_EQ(hit.mask, 1 << NavArea::JUMP);
    // A mask has one bit per area. With the jump bit left out, the nearest ground is the first
    // square, about 10 m away and beyond the reach of 1.
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(10, 0, 0), hit, 1.0f, 1 << NavArea::WALKABLE));
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(0, 0, 30), hit, 1.0f, NavMesh::AllAreas));
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath(Vector3(-10, 0, 0), Vector3(10, 0, 0), NavMesh::AllAreas, path));
    EXPECT_FALSE(NavMesh::CalculatePath(Vector3(-10, 0, 0), Vector3(10, 0, 0), 1 << NavArea::WALKABLE, path))
        << "the end lies on an area the mask leaves out";
}

TEST_F(NavMeshQueries, SlopesBeyondTheWalkableAngleAreNotWalked) {
    NavMeshSource source;
    // A ramp rising 1 in 1 (45 degrees) and one rising 1 in 2 (about 27 degrees).
    source.AddTriangle(Vector3(0, 0, 0), Vector3(0, 10, 10), Vector3(10, 10, 10));
    // The corners are ordered so that the normals point up: for the first triangle (0, 10, 10) x
    // (10, 10, 10) = (0, 100, -100), which leans 45 degrees. The gentler ramp gives (0, 100, -50),
    // about 26.6 degrees, so the limit of 40 set below parts the two.
    source.AddTriangle(Vector3(0, 0, 0), Vector3(10, 10, 10), Vector3(10, 0, 0));
    source.AddTriangle(Vector3(20, 0, 0), Vector3(20, 5, 10), Vector3(30, 5, 10));
    source.AddTriangle(Vector3(20, 0, 0), Vector3(30, 5, 10), Vector3(30, 0, 0));
    NavMeshBuildSettings settings;
    settings.agentSlope = 40.0f;
    ASSERT_TRUE(nav().Bake(source, settings, "ramps"));
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(5, 5, 5), hit, 0.5f, NavMesh::AllAreas));
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(25, 2.5f, 5), hit, 0.5f, NavMesh::AllAreas));
}

TEST_F(NavMeshQueries, AHeightFieldIsWalkedWhereItIsGentle) {
    // A 20 m square: flat at height 0 for x < 10, a 4 m high cliff of one sample's width, flat at 4 beyond.
    constexpr int kResolution = 21;
    std::vector<float> heights(kResolution * kResolution);
    for (int z = 0; z < kResolution; ++z) {
        for (int x = 0; x < kResolution; ++x) {
            // Samples go row by row along x and are fractions of the field's height, so 1.0
            // becomes 4 m. With 21 samples over 20 m they stand 1 m apart; starting at -10, index
            // 10 lies at x = 0 and index 11 at x = 1, and the cliff rises between them.
            heights[static_cast<size_t>(z * kResolution + x)] = x <= 10 ? 0.0f : 1.0f;
        }
    }
    NavMeshSource source;
    source.AddHeightField(Vector3(-10, 0, -10), kResolution, Vector3(20, 4, 20), heights);
    // A resolution of 3 needs 3 x 3 = 9 heights. This field is refused as a whole, so the bake
    // below sees just the first one.
    source.AddHeightField(Vector3::zero(), 3, Vector3::one(), {0.0f, 1.0f}, NavArea::WALKABLE, "terrain");
    EXPECT_EQ(log().errors(),
              (std::vector<std::string>{"NavMeshSource: terrain: 2 heights for a resolution of 3; nothing added"}));
    ASSERT_TRUE(nav().Bake(source, NavMeshBuildSettings{}, "terrain"));
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(Vector3(-5, 0, 0), hit, 0.5f, NavMesh::AllAreas));
    ASSERT_TRUE(NavMesh::SamplePosition(Vector3(5, 4, 0), hit, 0.5f, NavMesh::AllAreas));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-5, 0, 0), Vector3(5, 4, 0), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial) << "the cliff cannot be climbed";
}

TEST_F(NavMeshQueries, ABakeWithNothingWalkableLeavesNoMeshAndSaysWhere) {
    NavMeshSource source;
    EXPECT_FALSE(nav().Bake(source, NavMeshBuildSettings{}, "data/scenes/Empty.json"));
    // The second attempt has geometry, but none that can be walked on. The two cases fail with
    // different messages, so the log tells an empty source from a blocked one.
    source.AddGround(Vector3::zero(), 10.0f, 10.0f, NavArea::NOT_WALKABLE);
    EXPECT_FALSE(nav().Bake(source, NavMeshBuildSettings{}, "data/scenes/Empty.json"));
    EXPECT_FALSE(nav().hasMesh());
    EXPECT_EQ(log().errors(), (std::vector<std::string>{
                                  "data/scenes/Empty.json: navigation bake: no geometry to bake from",
                                  "data/scenes/Empty.json: navigation bake: no walkable surface in the geometry",
                              }));
}

TEST_F(NavMeshQueries, SourceDropsTrianglesWithBadIndices) {
    NavMeshSource source;
    // Eight indices make two triangles, and the remaining 2 and 1 are dropped. Triangle 1, counted
    // from zero, is (0, 1, 3), but three vertices allow indices 0 to 2 only, so it goes too.
    // Triangle 0 is kept: one bad triangle does not cost the whole mesh.
    source.AddMesh({Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0)}, {0, 1, 2, 0, 1, 3, 2, 1}, 0, "rock");
    EXPECT_EQ(source.triangleCount(), 1);
    EXPECT_EQ(log().errors(), (std::vector<std::string>{
                                  "NavMeshSource: rock: 8 indices is not a whole number of triangles; the last "
                                  "ones are dropped",
                                  "NavMeshSource: rock: triangle 1 has a vertex index outside 0..2; dropped",
                              }));
}

TEST_F(NavMeshQueries, RefreshRebakesOnlyWhenTheSettingSaysSo) {
    NavMeshSource world = WallWorld();
    bool blocked = false;
    // The collector holds references to the locals world and blocked, so flipping blocked changes
    // what the next refresh sees. Both must live until the refresh is finished.
    nav().SetSourceCollector([&](NavMeshSource& out) {
        out = world;
        if (blocked) {
            out.AddBox(Vector3(10, 1, 0), Vector3(2, 2, 2));
        }
    });
    NavMeshHit hit;
    ASSERT_TRUE(nav().Bake(world, NavMeshBuildSettings{}, "scene"));
    blocked = true;
    EXPECT_FALSE(nav().RequestRefresh()) << "off by default: the request has no effect";
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(10, 0, 0), hit, 0.5f, NavMesh::AllAreas));

    NavMeshBuildSettings refreshing;
    refreshing.refreshAfterBuilding = true;
    blocked = false;
    ASSERT_TRUE(nav().Bake(world, refreshing, "scene"));
    blocked = true;
    EXPECT_TRUE(nav().RequestRefresh());
    // The request refused earlier is not in this count.
    EXPECT_EQ(nav().refreshCount(), 1);
    EXPECT_GT(nav().FinishRefresh(), 0);
    // The box spans x from 9 to 11 and is 2 m high. From its foot the nearest ground is about 1 +
    // 0.5 = 1.5 m away and its top 2 m, both beyond the reach of 0.5.
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(10, 0, 0), hit, 0.5f, NavMesh::AllAreas)) << "the new piece";
}

TEST_F(NavMeshQueries, SceneDataSettingsAreReadAndBadKeysNamed) {
    NavMeshBuildSettings settings;
    const auto data = nlohmann::json::parse(R"({"agentRadius": 0.3, "agentSlope": 30, "tileSize": 64,
        "refreshAfterBuilding": true, "agentHeight": "tall", "cellSize": -1, "climb": 1})");
    // Reading goes on past a bad key, so the good values are taken over although the result is
    // false. A value of the wrong type and an unknown key are errors, while a number that is too
    // small gives a warning; in both value cases the default stays.
    EXPECT_FALSE(settings.Read(data, "data/scenes/City.json: navigation"));
    EXPECT_FLOAT_EQ(settings.agentRadius, 0.3f);
    EXPECT_FLOAT_EQ(settings.agentSlope, 30.0f);
    EXPECT_EQ(settings.tileSize, 64);
    EXPECT_TRUE(settings.refreshAfterBuilding);
    EXPECT_FLOAT_EQ(settings.agentHeight, 2.0f);
    EXPECT_FLOAT_EQ(settings.cellSize, 0.2f);
    EXPECT_EQ(log().errors(), (std::vector<std::string>{
                                  "data/scenes/City.json: navigation.agentHeight: expected a number",
                                  "data/scenes/City.json: navigation.climb: unknown navigation setting",
                              }));
    EXPECT_EQ(log().warnings(),
              (std::vector<std::string>{
                  "data/scenes/City.json: navigation.cellSize: -1.000000 is too small; using 0.200000"}));
}

TEST_F(NavMeshQueries, ALargeWorldBakesAsManyTiles) {
    NavMeshSource source;
    source.AddGround(Vector3::zero(), 120.0f, 120.0f);
    NavMeshBuildSettings settings;
    // Tiles of 64 cells at 0.2 m are 12.8 m wide. The ground of 120 m needs 120 / 12.8 = 9.4, so
    // 10 along each axis, well above the 64 asked for below.
    settings.tileSize = 64;
    ASSERT_TRUE(nav().Bake(source, settings, "big"));
    EXPECT_GE(nav().mesh().tileCount(), 64);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-55, 0, -55), Vector3(55, 0, 55), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    // On open ground the path should be the straight diagonal of about 155.6 m. A bend where it
    // passes from tile to tile would make it longer.
    EXPECT_NEAR(path.length(), std::sqrt(2.0f) * 110.0f, 0.5f);
}

} // namespace
} // namespace kindling::test

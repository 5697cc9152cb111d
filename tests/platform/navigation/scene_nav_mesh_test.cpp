/*
 * Builds small scenes from inline JSON, loads them and checks the navigation mesh that their
 * colliders produce. Scene text goes through AddScene, which returns the problems it found as
 * strings, and then through LoadNow, which bakes if the scene has a navigation block and usable
 * static colliders. The result is read through nav(), through NavMesh queries or through the
 * engine's log, which some tests clear just before the step they judge. The shape test instead
 * calls SceneNavMesh::Collect itself and measures the gathered geometry, so its scenes need no
 * navigation block.
 */
#include "../data/data_fixture.h"

#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_destination.h"
#include "platform/navigation/navigation_system.h"
#include "platform/navigation/scene_nav_mesh.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

#include <cmath>
#include <filesystem>

namespace kindling::test {
namespace {

// Adds three named assets to the catalog of the data fixture. The scenes and templates below refer
// to them by name, through m_Mesh and m_TerrainData.
class SceneNavMeshTest : public DataTest {
protected:
    // The assets go in while the fixture is constructed, before a test body can load a scene or
    // make a template, so a collider that names one can find it.
    SceneNavMeshTest() {
        AssetCatalog& assets = engine().System<AssetCatalog>();
        // A ramp rising from x = 0 to x = 4 by 2 m, facing up.
        assets.Add("Mesh", "Ramp", nlohmann::json::parse(R"({"vertices": [[0, 0, 0], [0, 0, 4], [4, 2, 4], [4, 2, 0]],
                                             "triangles": [0, 1, 2, 0, 2, 3]})"));
        // One vertex, but a triangle that also asks for vertices 1 and 2. Index 0 is valid, so the
        // first bad entry is triangles[1], which is the one the error in the template test names.
        assets.Add("Mesh", "Broken", nlohmann::json::parse(R"({"vertices": [[0, 0, 0]], "triangles": [0, 1, 2]})"));
        // Nine samples in a 3 x 3 grid, of which only the middle one is 1. Heights scale with the
        // y of the size, so the peak is 1 * 2 = 2 high and the terrain's bounds are 10 x 2 x 10.
        assets.Add("TerrainData", "Hill", nlohmann::json::parse(R"({"resolution": 3, "size": [10, 2, 10],
                                             "heights": [0, 0, 0, 0, 1, 0, 0, 0, 0]})"));
    }

    NavigationSystem& nav() { return engine().System<NavigationSystem>(); }
};

// A wall across the yard with a gap at each end. A trigger fills the east gap, a kinematic body and a character
// controller stand in the west gap: the far side is reached only through a gap the bake left open (the next test
// checks each kind on its own).
constexpr const char* kYard = R"({"name": "Yard", "navigation": {"agentRadius": 0.4},
  "objects": [
    {"name": "Ground", "components": [
      {"type": "BoxCollider", "fields": {"m_Center": [0, -0.5, 0], "m_Size": [40, 1, 40]}}]},
    {"name": "Wall", "components": [
      {"type": "BoxCollider", "fields": {"m_Center": [0, 1, 0], "m_Size": [24, 2, 1]}}]},
    {"name": "Gate Sensor", "position": [16, 0, 0], "components": [
      {"type": "BoxCollider", "fields": {"m_IsTrigger": true, "m_Center": [0, 1, 0], "m_Size": [8, 2, 3]}}]},
    {"name": "Cart", "position": [-16, 1, 0], "components": [
      {"type": "Rigidbody", "fields": {"m_IsKinematic": true, "m_Mass": 40}},
      {"type": "BoxCollider", "fields": {"m_Size": [8, 2, 3]}}]},
    {"name": "Player", "position": [-14, 1, 2], "components": [
      {"type": "CharacterController", "fields": {"m_Radius": 2, "m_Height": 2}}]},
    {"name": "Walker", "position": [0, 0, -8], "components": [
      {"type": "NavMeshAgent", "fields": {"m_Speed": 6, "m_Radius": 0.4, "m_StoppingDistance": 0.2}},
      {"type": "NavMeshDestination", "fields": {"m_Target": "Goal"}}]},
    {"name": "Goal", "position": [0, 0, 8]}
  ]})";

// Follows one scene from data to arrival: load, bake, walk, then a second load that must reuse the
// stored mesh. The wall spans x from -12 to 12 on a ground that ends at -20 and 20, so the gaps
// are 8 wide. The agent starts at z = -8 with its goal straight ahead at z = 8, behind the wall,
// which forces a detour through one of them.
TEST_F(SceneNavMeshTest, ASceneFromDataBakesItsStaticCollidersAndItsAgentWalksRoundTheWall) {
    // An empty list means the scene text was accepted without a problem. The same comparison
    // guards the other scenes that are meant to load.
    ASSERT_EQ(AddScene(kYard), std::vector<std::string>{});
    LoadNow("Yard");
    ASSERT_TRUE(nav().hasMesh()) << "baked as the scene loads";
    // The first load has to bake for real. This is the counterpart of the check after the second
    // load, and it holds only while the save folder has no mesh for these colliders yet.
    EXPECT_FALSE(nav().mesh().loadedFromCache());

    // These references belong to the objects of this load. They are not used after the scene is
    // loaded a second time further down.
    GameObject& walker = *engine().Find("Walker");
    const NavMeshAgent& agent = *walker.GetComponent<NavMeshAgent>();
    const NavMeshDestination& destination = *walker.GetComponent<NavMeshDestination>();
    // The speed comes from m_Speed in the scene text, so this shows that the component's fields
    // were applied.
    EXPECT_EQ(agent.speed(), 6.0f);
    EXPECT_TRUE(agent.isOnNavMesh()) << "placed on the mesh before it starts";

    // Largest distance from the centre line seen while the walker is level with the wall. It stays
    // 0 if the walker never gets there, which fails the check after the loop.
    float widest = 0.0f;
    // One frame at a time, so that positions are sampled all along the way. The limit of 900
    // frames ends the loop for an agent that is stuck, and the assertion after it then fails
    // instead of the test hanging.
    for (int frame = 0; frame < 60 * 15 && !destination.arrived(); ++frame) {
        RunFrames(1);
        const Vector3 p = walker.transform().position();
        // Half the wall's size, 24 / 2 and 1 / 2, taken around the origin. It tests the agent's
        // centre, not its full radius.
        EXPECT_FALSE(std::fabs(p.x) < 12.0f && std::fabs(p.z) < 0.5f) << "walked through the wall at " << p.ToString();
        if (std::fabs(p.z) < 0.5f) {
            widest = std::max(widest, std::fabs(p.x));
        }
    }
    ASSERT_TRUE(destination.arrived());
    // The agent may stop 0.2 short of the goal because of m_StoppingDistance; 0.5 leaves room for
    // that and for height differences.
    EXPECT_LT(Vector3::Distance(walker.transform().position(), Vector3(0, 0, 8)), 0.5f);
    EXPECT_GT(widest, 12.0f) << "through a gap at one end of the wall";
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // test. The coordinates after the bracket are left open.
    EXPECT_EQ(log().infos().back().rfind("\"Walker\" arrived at (", 0), 0u) << "a run shows the arrival";

    // Loaded again, the same colliders give the same mesh, read back from the user's data folder.
    LoadNow("Yard");
    // Reading from the cache depends on the colliders and settings being the same as before;
    // loading the unchanged scene again meets that.
    EXPECT_TRUE(nav().mesh().loadedFromCache());
    EXPECT_FALSE(std::filesystem::is_empty(settings().saveFolder + "/" + SceneNavMesh::kCacheFolder));
}

// Loads one object per scene and compares the bounds of what Collect gathers with values worked
// out by hand. Bounds show that position, rotation, scale and the collider's own centre and size
// were all applied, without depending on how a shape is split into triangles.
TEST_F(SceneNavMeshTest, EachKindOfStaticColliderGivesItsShapeAndTheOthersNothing) {
    // One object and what it must contribute. When collected is false, min and max are not read
    // and stay empty.
    struct Case {
        const char* object;
        bool collected;
        Vector3 min, max;
    };
    // The first five entries cover the collider kinds that give geometry; the rest are left out
    // because of a trigger, a body, a controller, an agent or a disabled state. In "Cart" the body
    // sits on the parent and the collider on the child, so the search for a body has to go up the
    // hierarchy. "Log" lies along x: its height of 4 gives -2 to 2, and its radius reaches 0.5 *
    // 1.082 = 0.541 in y and z.
    const Case cases[] = {
        // Turned a quarter about y and stretched along its own x: 4 x 1 x 6 becomes 6 wide in x, 4 in z.
        {R"({"name": "Box", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 1, 1], "components": [
            {"type": "BoxCollider", "fields": {"m_Center": [0, 0.5, 0], "m_Size": [2, 1, 6]}}]})",
         true,
         {7, 0, -2},
         {13, 1, 2}},
        // Round shapes become prisms just outside them (the octagon's corners reach 1.082 times the radius).
        {R"({"name": "Ball", "position": [0, 3, 0], "scale": [2, 2, 2], "components": [
            {"type": "SphereCollider", "fields": {"m_Radius": 1}}]})",
         true,
         {-2.165f, 1, -2.165f},
         {2.165f, 5, 2.165f}},
        {R"({"name": "Log", "components": [
            {"type": "CapsuleCollider", "fields": {"m_Radius": 0.5, "m_Height": 4, "m_Direction": 0}}]})",
         true,
         {-2, -0.541f, -0.541f},
         {2, 0.541f, 0.541f}},
        {R"({"name": "Ramp", "position": [1, 0, 1], "components": [
            {"type": "MeshCollider", "fields": {"m_Mesh": "Ramp"}}]})",
         true,
         {1, 0, 1},
         {5, 2, 5}},
        {R"({"name": "Hill", "position": [-5, 0, -5], "components": [
            {"type": "TerrainCollider", "fields": {"m_TerrainData": "Hill"}}]})",
         true,
         {-5, 0, -5},
         {5, 2, 5}},
        {R"({"name": "Sensor", "components": [{"type": "BoxCollider", "fields": {"m_IsTrigger": true}}]})",
         false,
         {},
         {}},
        {R"({"name": "Crate", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})", false, {}, {}},
        {R"({"name": "Cart", "components": [{"type": "Rigidbody", "fields": {"m_IsKinematic": true}}],
            "children": [{"name": "Wheel", "components": [{"type": "MeshCollider", "fields": {"m_Mesh": "Ramp"}}]}]})",
         false,
         {},
         {}},
        {R"({"name": "Player", "components": [{"type": "CharacterController"}]})", false, {}, {}},
        {R"({"name": "Wolf", "components": [{"type": "NavMeshAgent"}, {"type": "CapsuleCollider"}]})", false, {}, {}},
        {R"({"name": "Off", "components": [{"type": "BoxCollider", "enabled": false}]})", false, {}, {}},
        {R"({"name": "Asleep", "active": false, "components": [{"type": "BoxCollider"}]})", false, {}, {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string name = "Case " + std::to_string(i);
        // Name and path both carry the case number, so the scenes stay apart in the one engine
        // that all cases share.
        ASSERT_EQ(AddScene(R"({"name": ")" + name + R"(", "objects": [)" + c.object + "]}", "data/scenes/" + name),
                  std::vector<std::string>{});
        LoadNow(name);
        NavMeshSource source;
        // Works on the objects now loaded in the engine and fills a fresh source, so nothing of
        // the previous case can leak into the bounds.
        SceneNavMesh::Collect(engine(), source, "test");
        SCOPED_TRACE(c.object);
        // Asserted rather than expected, since an empty source has no bounds to compare below.
        ASSERT_EQ(!source.empty(), c.collected);
        if (c.collected) {
            Vector3 lo, hi;
            ASSERT_TRUE(source.Bounds(lo, hi));
            for (int axis = 0; axis < 3; ++axis) {
                // The tolerance of 2 mm covers the rounded octagon figures in the table: 2 *
                // 1.0824 is 2.1648, written there as 2.165.
                EXPECT_NEAR(lo[axis], c.min[axis], 2e-3f) << "axis " << axis;
                EXPECT_NEAR(hi[axis], c.max[axis], 2e-3f) << "axis " << axis;
            }
        }
    }
    // Leaving a collider out is normal and must not be reported as an error, so the log has to be
    // free of errors after all cases together.
    EXPECT_EQ(log().errors(), std::vector<std::string>{});
}

// Covers templates in three steps: a crate whose physics fields must survive copying, a slope
// whose named mesh must be hit by a ray, and a broken mesh that must be reported without stopping
// the program.
TEST_F(SceneNavMeshTest, CopiesKeepThePhysicsFieldsAndNamedMeshesAreShapes) {
    ASSERT_EQ(AddTemplates(R"({"templates": [
      {"name": "Crate", "layer": "Water", "components": [
        {"type": "Rigidbody", "fields": {"m_Mass": 5, "m_Drag": 0.5, "m_UseGravity": false, "m_IsKinematic": true}},
        {"type": "BoxCollider", "fields": {"m_IsTrigger": true, "m_Center": [0, 1, 0], "m_Size": [2, 2, 2]}}]},
      {"name": "Slope", "components": [{"type": "MeshCollider", "fields": {"m_Mesh": "Ramp"}}]},
      {"name": "Bad", "components": [{"type": "MeshCollider", "fields": {"m_Mesh": "Broken"}}]}
    ]})"),
              std::vector<std::string>{});
    GameObject* crate = templates().Instantiate("Crate", Vector3(0, 0, 20), Quaternion::identity());
    // Copies the live object, not the template, so the values have to come across from the
    // components themselves.
    GameObject& copy = engine().Instantiate(*crate);
    // The same checks run on the original first, so a failure tells a field that was not read from
    // data from one that was lost in the copy.
    for (GameObject* object : {crate, &copy}) {
        const Rigidbody& body = *object->GetComponent<Rigidbody>();
        EXPECT_EQ(body.mass(), 5.0f);
        EXPECT_EQ(body.drag(), 0.5f);
        EXPECT_FALSE(body.useGravity());
        EXPECT_TRUE(body.isKinematic());
        const BoxCollider& box = *object->GetComponent<BoxCollider>();
        EXPECT_TRUE(box.isTrigger());
        EXPECT_EQ(box.center(), Vector3(0, 1, 0));
        EXPECT_EQ(box.size(), Vector3(2, 2, 2));
        // Each collider must belong to the body on its own object. In the copy, a link still
        // pointing at the original's body would fail here.
        EXPECT_EQ(box.attachedRigidbody(), &body);
    }

    templates().Instantiate("Slope", Vector3::zero(), Quaternion::identity());
    RaycastHit hit;
    // The ramp climbs 2 over a length of 4, so at x = 2 the surface is at 2 * 2 / 4 = 1. The crate
    // was placed at z = 20, out of the ray's way.
    ASSERT_TRUE(Physics::Raycast(Vector3(2, 5, 2), Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f) << "the named mesh, halfway up the ramp";

    // Drops what was logged so far, so the comparison below sees only what instantiating "Bad"
    // reports.
    log().Clear();
    templates().Instantiate("Bad", Vector3::zero(), Quaternion::identity());
    EXPECT_EQ(log().errors(), std::vector<std::string>{"MeshCollider on \"Bad(Clone)\": Mesh \"Broken\": triangles[1] "
                                                       "names no vertex; the collider stays empty."});
}

// Checks the navigation block first as text, where mistakes come back from AddScene with file and
// key, and then through three scenes loaded one after another. Their order matters, because each
// load starts from the state the last one left.
TEST_F(SceneNavMeshTest, TheNavigationBlockIsCheckedAndOnlyScenesWithOneBake) {
    // Both mistakes are expected from one call: a wrong type does not end the check before the
    // unknown key is reached. Without a path argument the scene is filed as data/scenes/s.json.
    EXPECT_EQ(AddScene(R"({"name": "Odd", "navigation": {"agentRadius": "wide", "speed": 3}, "objects": []})"),
              (std::vector<std::string>{"data/scenes/s.json: navigation.agentRadius: expected a number",
                                        "data/scenes/s.json: navigation.speed: unknown navigation setting"}));
    EXPECT_EQ(AddScene(R"({"name": "List", "navigation": [], "objects": []})", "data/scenes/l.json"),
              std::vector<std::string>{"data/scenes/l.json: navigation: expected an object of navigation settings"});

    // Shared by "Field" and "Meadow", so the navigation block is what decides whether a mesh
    // appears. The box's top lies at y = 0.
    const std::string ground = R"([{"name": "Ground", "components": [
        {"type": "BoxCollider", "fields": {"m_Center": [0, -0.5, 0], "m_Size": [20, 1, 20]}}]}])";
    ASSERT_EQ(AddScene(R"({"name": "Field", "objects": )" + ground + "}", "data/scenes/f.json"),
              std::vector<std::string>{});
    ASSERT_EQ(AddScene(R"({"name": "Meadow", "navigation": {"cellSize": 0.3}, "objects": )" + ground + "}",
                       "data/scenes/m.json"),
              std::vector<std::string>{});
    // An empty navigation block still asks for a bake, with default settings. With no objects
    // there is nothing to bake, which leads to the warning checked at the end.
    ASSERT_EQ(AddScene(R"({"name": "Void", "navigation": {}, "objects": []})", "data/scenes/v.json"),
              std::vector<std::string>{});

    LoadNow("Field");
    EXPECT_FALSE(nav().hasMesh()) << "no navigation block, no mesh";
    LoadNow("Meadow");
    ASSERT_TRUE(nav().hasMesh());
    // The value from the scene's block must reach the settings that the mesh was built with.
    EXPECT_EQ(nav().mesh().settings().cellSize, 0.3f);
    EXPECT_EQ(nav().mesh().settings().cacheFolder, settings().saveFolder + "/" + SceneNavMesh::kCacheFolder);
    NavMeshHit hit;
    // The point floats 0.5 above the ground, within the search distance of 1.
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(3, 0.5f, 3), hit, 1.0f, NavMesh::AllAreas));

    log().Clear();
    // Loaded while the mesh of "Meadow" is still there, so hasMesh() turns false only if loading
    // also removes the old mesh.
    LoadNow("Void");
    EXPECT_FALSE(nav().hasMesh()) << "the old scene's mesh went with it";
    EXPECT_EQ(log().warnings(),
              std::vector<std::string>{"Void: navigation: the scene has no static colliders to bake a mesh from"});
}

// Grounds too large for the tile limit and objects beyond the world's bounds: each is reported, none hangs,
// overflows or stops the program, and whatever else the scene holds is still baked where it can be.
TEST_F(SceneNavMeshTest, HugeGroundsAndFarObjectsAreReportedAndNeverFatal) {
    // Two different limits are at work. A ground 1e6 wide reaches 5e5 from the origin, inside the
    // bounds of 1e6, so it is kept and fails on the tile count. One 1e7 wide reaches 5e6, so it is
    // left out and the yard is baked without it. The tile counts are squares, 391 x 391 and 39063
    // x 39063. 3e38 is close to the largest float, about 3.4e38, so doubling it already overflows
    // to infinity.
    const struct {
        const char* what;
        const char* object; // one more object beside a 20 m yard ground
        bool replacesYard;
        bool mesh;
        const char* error;
    } cases[] = {
        {"a ground 1e4 wide", R"({"name": "Plaza", "components": [{"type": "BoxCollider",
            "fields": {"m_Center": [0, -0.5, 0], "m_Size": [1e4, 1, 1e4]}}]})",
         true, false, "navigation bake: the world needs 152881 tiles, more than 16384; raise tileSize or cellSize"},
        {"a ground 1e6 wide", R"({"name": "Plaza", "components": [{"type": "BoxCollider",
            "fields": {"m_Center": [0, -0.5, 0], "m_Size": [1e6, 1, 1e6]}}]})",
         true, false, "navigation bake: the world needs 1525917969 tiles, more than 16384; raise tileSize or cellSize"},
        {"a ground 1e7 wide", R"({"name": "Plaza", "components": [{"type": "BoxCollider",
            "fields": {"m_Center": [0, -0.5, 0], "m_Size": [1e7, 1, 1e7]}}]})",
         false, true,
         "navigation: BoxCollider on \"Plaza\" at (0, 0, 0) reaches beyond the world's bounds (1e+06 m "
         "from the origin); left out of the mesh"},
        {"a boulder at 1e20", R"({"name": "Boulder", "position": [1e20, 1, 9], "components": [
            {"type": "SphereCollider", "fields": {"m_Radius": 1}}]})",
         false, true,
         "navigation: SphereCollider on \"Boulder\" at (1e+20, 1, 9) reaches beyond the world's bounds "
         "(1e+06 m from the origin); left out of the mesh"},
        {"a boulder at 3e38", R"({"name": "Boulder", "position": [3e38, 1, 3e38], "components": [
            {"type": "BoxCollider", "fields": {"m_Size": [2, 2, 2]}}]})",
         false, true,
         "navigation: BoxCollider on \"Boulder\" at (3e+38, 1, 3e+38) reaches beyond the world's "
         "bounds (1e+06 m from the origin); left out of the mesh"},
        {"a boulder scaled by 3e38", R"({"name": "Boulder", "position": [5, 1, 5], "scale": [3e38, 3e38, 3e38],
            "components": [{"type": "CapsuleCollider", "fields": {"m_Radius": 0.5, "m_Height": 2}}]})",
         false, true,
         "navigation: CapsuleCollider on \"Boulder\" at (5, 1, 5) reaches beyond the world's bounds "
         "(1e+06 m from the origin); left out of the mesh"},
    };
    const std::string yard = R"({"name": "Yard", "components": [{"type": "BoxCollider",
        "fields": {"m_Center": [0, -0.5, 0], "m_Size": [20, 1, 20]}}]})";
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Where the object replaces the yard nothing else could give a mesh, so the failed bake
        // shows as no mesh at all.
        const std::string objects = c.replacesYard ? std::string(c.object) : yard + ", " + c.object;
        const std::string name = "Far" + std::to_string(n++);
        ASSERT_EQ(AddScene(R"({"name": ")" + name + R"(", "navigation": {}, "objects": [)" + objects + "]}",
                           "data/scenes/" + name + ".json"),
                  std::vector<std::string>{});
        // Cleared per case, because the list below must hold exactly one error: one report for
        // each object or bake.
        log().Clear();
        LoadNow(name);
        EXPECT_EQ(nav().hasMesh(), c.mesh);
        EXPECT_EQ(log().errors(), std::vector<std::string>{name + ": " + c.error});
        NavMeshHit hit;
        // The point lies above the yard, so it is found whenever the yard was baked. Without a
        // mesh the query must answer false.
        EXPECT_EQ(NavMesh::SamplePosition(Vector3(3, 0.5f, 3), hit, 1.0f, NavMesh::AllAreas), c.mesh);
    }
}

} // namespace
} // namespace kindling::test

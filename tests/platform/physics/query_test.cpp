/*
 * Checks rays, sphere casts and overlap tests against a fixed row of boxes, then against meshes,
 * terrain, layer rules and bodies with several parts. Each query takes a layer mask and a trigger
 * policy, and many expected distances follow from the box faces at z = 2.5, 4.5 and 7.5. The tests
 * also change transforms, layers, sizes and active states between queries without running a frame,
 * because a query has to see such changes at once. Bad input is expected to give no result and,
 * where a collider is concerned, one exact error in the log.
 */
#include "physics_fixture.h"

#include <cmath>
#include <limits>

namespace kindling::test {
namespace {

constexpr int LAYER_FAR = 8;

/// Along +Z from the origin: a trigger at 3, a solid box at 5 and a box on another layer at 8, each 1 m deep.
class PhysicsQueries : public PhysicsTest {
protected:
    // The boxes are made in order of distance. The overlap test relies on this order, since it
    // expects results in the order of creation. Along Z the boxes span 2.5 to 3.5, 4.5 to 5.5 and
    // 7.5 to 8.5.
    PhysicsQueries() {
        trigger = &Box("Trigger", {0, 0, 3}, Vector3::one(), 0, true);
        solid = &Box("Solid", {0, 0, 5});
        far = &Box("Far", {0, 0, 8}, Vector3::one(), LAYER_FAR);
    }
    // A hit whose collider is gone, or that was never filled in, reads as "none".
    std::string NameOf(const RaycastHit& hit) { return hit.collider ? hit.collider->gameObject().name() : "none"; }

    BoxCollider* trigger;
    BoxCollider* solid;
    BoxCollider* far;
};

TEST_F(PhysicsQueries, RaycastHonoursLayersTriggersDistanceAndStartInside) {
    using Q = QueryTriggerInteraction;
    struct Case {
        const char* what;
        Vector3 origin;
        Vector3 direction;
        float maxDistance;
        uint32_t mask;
        Q triggers;
        const char* expected;
        // Not looked at when nothing is expected to be hit.
        float distance;
    };
    const uint32_t all = Physics::AllLayers;
    // Distances run from the origin of the ray to the near face: from z = 5 inside the solid box,
    // the far one is 7.5 - 5 = 2.5 away. The limits 2.4 and 2.6 lie on either side of the
    // trigger's face at 2.5. The direction of length 10 must still give 4.5, so distance is
    // measured in metres and not in multiples of the direction.
    const Case cases[] = {
        {"triggers count by default", {0, 0, 0}, {0, 0, 1}, 100, all, Q::UseGlobal, "Trigger", 2.5f},
        {"triggers ignored when asked", {0, 0, 0}, {0, 0, 1}, 100, all, Q::Ignore, "Solid", 4.5f},
        {"mask leaves out layer 0", {0, 0, 0}, {0, 0, 1}, 100, 1u << LAYER_FAR, Q::Collide, "Far", 7.5f},
        {"too short to reach", {0, 0, 0}, {0, 0, 1}, 2.4f, all, Q::Collide, "none", 0},
        {"just long enough", {0, 0, 0}, {0, 0, 1}, 2.6f, all, Q::Collide, "Trigger", 2.5f},
        {"starting inside skips that box", {0, 0, 5}, {0, 0, 1}, 100, all, Q::Ignore, "Far", 2.5f},
        {"starting inside the trigger", {0, 0, 3}, {0, 0, 1}, 100, all, Q::Collide, "Solid", 1.5f},
        {"direction need not be unit", {0, 0, 0}, {0, 0, 10}, 100, all, Q::Ignore, "Solid", 4.5f},
        {"pointing away", {0, 0, 0}, {0, 0, -1}, 100, all, Q::Collide, "none", 0},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, all, Q::Collide, "none", 0},
        {"zero length", {0, 0, 0}, {0, 0, 1}, 0, all, Q::Collide, "none", 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
        // The left side is a std::string, so the names are compared as text. The hit is read only
        // when the ray found something.
        EXPECT_EQ(found ? NameOf(hit) : "none", c.expected) << c.what;
        if (found) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
            // The rays that hit travel along +Z and meet a face that looks back along -Z.
            EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f) << c.what;
            EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 1e-3f) << c.what;
            // Boxes have no triangles, and -1 says so.
            EXPECT_EQ(hit.triangleIndex, -1) << c.what;
        }
    }

    // The same ray gave "Trigger" in the first case of the table. No policy is passed here either,
    // so the world's setting alone changes the answer.
    world().SetQueriesHitTriggers(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, all));
    EXPECT_EQ(NameOf(hit), "Solid") << "the world default decides UseGlobal";
}

TEST_F(PhysicsQueries, DefaultMaskSkipsIgnoreRaycastLayer) {
    // With the solid box on the skipped layer and triggers ignored, the far box is the one left
    // for the ray.
    solid->gameObject().SetLayer(PhysicsWorld::IGNORE_RAYCAST_LAYER);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(NameOf(hit), "Far") << "a layer change is seen by the next query";
}

TEST_F(PhysicsQueries, RaycastAllGivesOneHitPerColliderNearestFirst) {
    std::vector<RaycastHit> hits;
    // The ray comes from the other end, so it meets the back faces: 20 - 8.5 = 11.5, 20 - 5.5 =
    // 14.5 and 20 - 3.5 = 16.5.
    EXPECT_EQ(world().RaycastAll({0, 0, 20}, Vector3::back(), hits, 100), 3);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(NameOf(hits[0]), "Far");
    EXPECT_EQ(NameOf(hits[1]), "Solid");
    EXPECT_EQ(NameOf(hits[2]), "Trigger");
    EXPECT_NEAR(hits[0].distance, 11.5f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 16.5f, 1e-3f);

    // A limit of 12 lets the far box in at 11.5 and leaves the solid one out at 14.5.
    EXPECT_EQ(world().RaycastAll({0, 0, 20}, Vector3::back(), hits, 12.0f, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore),
              1);
    EXPECT_EQ(world().RaycastAll({0, 0, 5}, Vector3::forward(), hits, 100), 1) << "the box it starts in is left out";
}

TEST_F(PhysicsQueries, SphereCastReachesWhatTheRayMisses) {
    RaycastHit hit;
    // The boxes reach x = 0.5, so a ray at x = 0.8 passes beside them.
    EXPECT_FALSE(Physics::Raycast({0.8f, 0, 0}, Vector3::forward(), hit, 100, Physics::AllLayers,
                                  QueryTriggerInteraction::Ignore));
    ASSERT_TRUE(Physics::SphereCast({0.8f, 0, 0}, 0.5f, Vector3::forward(), hit, 100, Physics::AllLayers,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(NameOf(hit), "Solid");
    // The sphere meets the box's edge at x = 0.5, which is 0.3 to the side of its centre. It then
    // touches when the centre is √(0.25 - 0.09) = 0.4 short of the face, at about 4.1.
    EXPECT_GT(hit.distance, 3.5f);
    EXPECT_LT(hit.distance, 4.5f);
    EXPECT_LT(hit.normal.z, 0.0f) << "facing the caster";

    // A sphere that starts overlapping a box passes it by; beyond the distance nothing counts.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 5.2f}, 0.5f, Vector3::forward(), hit, 100, Physics::AllLayers,
                                    QueryTriggerInteraction::Ignore));
    // From 5.2 the sphere covers 4.7 to 5.7, which overlaps the solid box.
    EXPECT_EQ(NameOf(hit), "Far");
    // The trigger would be touched after 2.5 - 0.5 = 2 m, beyond the limit of 1.5.
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::forward(), hit, 1.5f));
}

TEST_F(PhysicsQueries, OverlapsFollowMaskAndTriggerPolicyInCreationOrder) {
    std::vector<Collider*> found;
    // The sphere covers z from 3.4 to 4.6 and reaches 0.1 into each neighbour. With a radius of
    // 0.4 it covers 3.6 to 4.4 and touches neither.
    EXPECT_EQ(world().OverlapSphere({0, 0, 4}, 0.6f, found), 2);
    EXPECT_EQ(found, (std::vector<Collider*>{trigger, solid}));
    world().OverlapSphere({0, 0, 4}, 0.6f, found, Physics::AllLayers, QueryTriggerInteraction::Ignore);
    EXPECT_EQ(found, (std::vector<Collider*>{solid}));
    // The list still holds the result of the call before; finding it empty shows that each query
    // replaces the contents.
    world().OverlapSphere({0, 0, 4}, 0.4f, found);
    EXPECT_TRUE(found.empty()) << "a gap of 0.1 on each side";

    // The second argument holds half sizes: 2 along Z covers 4.5 to 8.5 and reaches both boxes. As
    // a full size it would cover just 5.5 to 7.5.
    world().OverlapBox({0, 0, 6.5f}, {0.2f, 0.2f, 2.0f}, Quaternion::identity(), found);
    EXPECT_EQ(found, (std::vector<Collider*>{solid, far}));
    world().OverlapBox({0, 0, 6.5f}, {0.2f, 0.2f, 2.0f}, Quaternion::identity(), found, ~(1u << LAYER_FAR));
    EXPECT_EQ(found, (std::vector<Collider*>{solid}));
    // Turned a quarter about Y, the long box lies across the line and reaches neither.
    world().OverlapBox({0, 0, 6.5f}, {0.2f, 0.2f, 2.0f}, Quaternion::Euler(0, 90, 0), found);
    EXPECT_TRUE(found.empty());
    world().OverlapSphere({0, 0, 5}, 0.1f, found);
    EXPECT_EQ(found, (std::vector<Collider*>{solid})) << "a sphere wholly inside overlaps";
}

TEST_F(PhysicsQueries, HandMadeChangesAreSeenByTheNextQuery) {
    RaycastHit hit;
    const auto nearestSolid = [&] {
        // Fires the same ray each time and leaves its result in the captured hit, so the distance
        // read afterwards belongs to the latest call.
        return Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, Physics::AllLayers,
                                QueryTriggerInteraction::Ignore)
                   ? NameOf(hit)
                   : std::string("none");
    };
    solid->transform().SetPosition({0, 5, 5});
    EXPECT_EQ(nearestSolid(), "Far");
    solid->transform().SetPosition({0, 0, 2});
    EXPECT_EQ(nearestSolid(), "Solid");
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);

    // Moving a parent moves the collider; scaling grows it.
    GameObject& holder = Make("Holder");
    // The holder is still at the origin, so the box's local and world places are the same when it
    // is attached.
    solid->transform().SetParent(&holder.transform());
    holder.transform().SetPosition({0, 0, -1});
    // The comma makes the ray run before the distance is read. The box is now centred at 2 - 1 =
    // 1, so its face is at 0.5.
    EXPECT_NEAR((nearestSolid(), hit.distance), 0.5f, 1e-3f);
    holder.transform().SetLocalScale({1, 1, 0.5f});
    // The bounds are read directly, with no query before them, so the sync is asked for by hand.
    // The centre is at 2 · 0.5 - 1 = 0 and the depth is 0.5, hence ±0.25.
    Physics::SyncTransforms();
    EXPECT_NEAR(solid->bounds().min().z, -0.25f, 1e-3f) << "scaled with its parent, its local place too";
    EXPECT_NEAR(solid->bounds().max().z, 0.25f, 1e-3f);
    EXPECT_EQ(nearestSolid(), "Far") << "the ray now starts inside it";
    solid->SetSize({1, 1, 0.2f});
    // The centre is now at 2 · 0.5 - 0.5 = 0.5 and the box is 0.1 deep, which puts the face at
    // 0.45.
    holder.transform().SetPosition({0, 0, -0.5f});
    EXPECT_EQ(nearestSolid(), "Solid");
    EXPECT_NEAR(hit.distance, 0.45f, 1e-3f) << "0.2 deep at half scale, centred at 0.5";
    solid->SetEnabled(false);
    EXPECT_EQ(nearestSolid(), "Far");
    solid->SetEnabled(true);
    EXPECT_EQ(nearestSolid(), "Solid");
    // Switching off the parent must take the child's collider out of the queries as well.
    holder.SetActive(false);
    EXPECT_EQ(nearestSolid(), "Far");
    holder.SetActive(true);
    // No frame runs before the next ray. The check is repeated after one, when the clean-up has
    // had time to happen.
    engine().Destroy(solid->gameObject());
    EXPECT_EQ(nearestSolid(), "Far") << "a destroyed collider is gone at once";
    RunFrames(1);
    EXPECT_EQ(nearestSolid(), "Far");
}

TEST_F(PhysicsQueries, NonFiniteInputFindsNothingAndLeavesTheWorldSound) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    RaycastHit hit;
    std::vector<Collider*> found;
    EXPECT_FALSE(Physics::Raycast({nan, 0, 0}, Vector3::forward(), hit));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), {0, nan, 1}, hit));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, nan));
    EXPECT_FALSE(Physics::SphereCast(Vector3::zero(), nan, Vector3::forward(), hit));
    EXPECT_EQ(world().OverlapSphere({inf, 0, 0}, 1, found), 0);
    EXPECT_EQ(world().OverlapBox(Vector3::zero(), {nan, 1, 1}, Quaternion::identity(), found), 0);

    // One bad coordinate is enough for the whole pose to be refused. The collider keeps its last
    // good place at z = 5, so the ray still finds it.
    solid->transform().SetPosition({nan, 0, 5});
    EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(NameOf(hit), "Solid") << "it stays where it was";
    // The whole log is compared, which also shows that the queries with bad numbers above wrote no
    // errors.
    EXPECT_EQ(log().errors(), (std::vector<std::string>{
                                  "BoxCollider on \"Solid\": its transform is not a finite pose; the collider stays "
                                  "where it was."}));
    EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, inf)) << "an endless ray is fine";
}

TEST_F(PhysicsQueries, HitHandlesOutliveTheirCollider) {
    RaycastHit hit;
    // The hit is kept while its collider is destroyed. Its handle must then read as empty instead
    // of pointing at a dead object.
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.transform(), &solid->transform());
    EXPECT_EQ(hit.rigidbody(), nullptr);
    engine().Destroy(solid->gameObject());
    RunFrames(1);
    EXPECT_FALSE(hit.collider);
    EXPECT_EQ(hit.transform(), nullptr);
}

TEST_F(PhysicsTest, MeshAndTerrainAreHitWithTheirTrianglesAndOverlapped) {
    auto mesh = std::make_shared<CollisionMesh>();
    // Two triangles making a 2 × 2 floor at height 1, then a third one standing apart.
    mesh->vertices = {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {5, 0, 0}, {5, 2, 0}, {6, 0, 0}};
    // The floor is split along the line x = z. The point (-0.5, 0.5) has z above x and lies in
    // triangle 0, while (0.5, -0.5) lies in triangle 1.
    mesh->triangles = {0, 1, 2, 0, 2, 3, 4, 5, 6};
    GameObject& floor = Make("Floor");
    floor.AddComponent<MeshCollider>().SetSharedMesh(mesh);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-0.5f, 5, 0.5f}, Vector3::down(), hit));
    EXPECT_EQ(hit.triangleIndex, 0);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0.5f, 5, -0.5f}, Vector3::down(), hit));
    EXPECT_EQ(hit.triangleIndex, 1);
    // From below, the normal points down towards the ray's origin, although the triangle is the
    // same one.
    ASSERT_TRUE(Physics::Raycast({0.5f, -5, -0.5f}, Vector3::up(), hit)) << "surfaces are two-sided";
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-3f);
    // Height 1 times a scale of 3 puts the floor at 3. The sphere overlaps at the end of the test
    // rely on this height.
    floor.transform().SetLocalScale({1, 3, 1});
    ASSERT_TRUE(Physics::Raycast({-0.5f, 5, 0.5f}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f) << "the mesh is scaled with its object";

    auto broken = std::make_shared<CollisionMesh>();
    broken->vertices = {{0, 0, 0}};
    // The list has a full triangle, but indices 1 and 2 name vertices that do not exist.
    broken->triangles = {0, 1, 2};
    Make("Broken").AddComponent<MeshCollider>().SetSharedMesh(broken);
    EXPECT_EQ(log().errors(), (std::vector<std::string>{
                                  "MeshCollider on \"Broken\": the mesh's triangle list must hold three vertex indices "
                                  "per triangle, each naming one of its 1 vertices; the collider stays empty."}));

    // A 3 × 3 terrain over 10 × 10 m rising to 4 m along +X, its corner at (100, 0, 100).
    auto data = std::make_shared<TerrainData>();
    data->resolution = 3;
    data->size = {10, 4, 10};
    // Heights are fractions of the 4 m in the size, in rows along X. Three samples over 10 m are 5
    // m apart, so the ground is 0, 2 and 4 m high at x = 100, 105 and 110, and 1 m at x = 102.5.
    data->heights = {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1};
    GameObject& land = Make("Land");
    land.transform().SetPosition({100, 0, 100});
    auto& terrain = land.AddComponent<TerrainCollider>();
    terrain.SetTerrainData(data);
    ASSERT_TRUE(Physics::Raycast({102.5f, 50, 105}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.get(), &terrain);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    EXPECT_GE(hit.triangleIndex, 0);
    // Each cell rises 2 m over a run of 5 m, so the normal is (-2, 5, 0) divided by √29, with a Y
    // of about 0.93.
    EXPECT_NEAR(hit.normal.y, 5.0f / std::sqrt(5.0f * 5.0f + 2.0f * 2.0f), 1e-3f);
    EXPECT_NEAR(terrain.bounds().max().y, 4.0f, 1e-3f);

    // Overlaps meet the surfaces too: a box resting into the slope, a sphere just above the floor.
    std::vector<Collider*> found;
    // Under this box the slope runs from 0.8 to 1.2 m, the same range the box covers in height.
    // Raised to a centre of 2, its underside is at 1.8 and clears the slope.
    world().OverlapBox({102.5f, 1.0f, 105}, {0.5f, 0.2f, 0.5f}, Quaternion::identity(), found);
    EXPECT_EQ(found, (std::vector<Collider*>{&terrain}));
    world().OverlapBox({102.5f, 2.0f, 105}, {0.5f, 0.2f, 0.5f}, Quaternion::identity(), found);
    EXPECT_TRUE(found.empty());
    // The sphere's lowest point is at 3.3 - 0.4 = 2.9, just through the floor at 3. From 3.5 it
    // ends at 3.1 and misses.
    world().OverlapSphere({0, 3.3f, 0}, 0.4f, found);
    EXPECT_EQ(found, (std::vector<Collider*>{floor.GetComponent<Collider>()}));
    world().OverlapSphere({0, 3.5f, 0}, 0.4f, found);
    EXPECT_TRUE(found.empty());
}

TEST_F(PhysicsTest, LayerMatrixIsSymmetricAndChecked) {
    EXPECT_FALSE(world().GetIgnoreLayerCollision(3, 4));
    world().IgnoreLayerCollision(3, 4);
    EXPECT_TRUE(world().GetIgnoreLayerCollision(4, 3));
    // The mask has a bit set for each layer that still collides, so ignoring layer 4 clears bit 4
    // and leaves the rest.
    EXPECT_EQ(world().CollisionMaskOf(3), LayerMask(~(1u << 4)));
    world().IgnoreLayerCollision(4, 3, false);
    EXPECT_EQ(world().CollisionMaskOf(3), LayerMask::Everything());
    // One number out of range is enough for the call to be reported, even though 3 is valid.
    world().IgnoreLayerCollision(3, 40);
    EXPECT_EQ(log().errors(), (std::vector<std::string>{
                                  "IgnoreLayerCollision: layer numbers must be between 0 and 31 (got 3 and 40)."}));
}

TEST_F(PhysicsTest, ABodyIsQueriedByTheLayersOfAllItsParts) {
    constexpr int LAYER_HEAD = 9;
    constexpr int LAYER_OTHER = 10;
    GameObject& body = Make("Body");
    body.transform().SetPosition({0, 0, 5});
    // One body holds two colliders on different layers. Filtering by the first part's layer alone
    // would lose the head, so each part has to be judged by its own.
    body.AddComponent<Rigidbody>().SetIsKinematic(true);
    body.AddComponent<BoxCollider>();
    GameObject& head = Make("Head", &body);
    head.SetLayer(LAYER_HEAD);
    head.transform().SetLocalPosition({0, 2, 0});
    head.AddComponent<SphereCollider>().SetRadius(0.5f);
    std::vector<Collider*> found;
    RaycastHit hit;
    const auto named = [](const std::vector<Collider*>& list) {
        // Turns the list into one word, so that too many results fail as clearly as none.
        return list.size() == 1 ? list[0]->gameObject().name() : std::string(list.empty() ? "none" : "many");
    };
    struct Case {
        const char* what;
        uint32_t mask;
        const char* overlapped;
        const char* struck; // by a ray at the head's height
    };
    for (const Case& c : {Case{"the second part's layer only", 1u << LAYER_HEAD, "Head", "Head"},
                          Case{"the first part's layer only", 1u << 0, "Body", "none"},
                          Case{"no part's layer", 1u << LAYER_OTHER, "none", "none"}}) {
        // A radius of 3 around y = 1 covers both parts, so the mask alone decides what is found.
        world().OverlapSphere({0, 1, 5}, 3.0f, found, c.mask);
        EXPECT_EQ(named(found), c.overlapped) << c.what;
        // The ray runs at y = 2, through the head and well above the box, so a mask for the box's
        // layer finds nothing.
        const bool struck = Physics::Raycast({0, 2, 0}, Vector3::forward(), hit, 100, c.mask);
        EXPECT_EQ(struck ? hit.collider->gameObject().name() : std::string("none"), c.struck) << c.what;
    }
    head.SetLayer(LAYER_OTHER);
    world().OverlapSphere({0, 1, 5}, 3.0f, found, 1u << LAYER_OTHER);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], head.GetComponent<SphereCollider>()) << "a part's new layer is seen by the next query";
}

} // namespace
} // namespace kindling::test

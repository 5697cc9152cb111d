/*
 * Checks how transforms combine position, rotation and scale down the hierarchy, and what
 * reparenting, turning, moving and path lookups do to them. Poses are compared through ExpectNear,
 * within a small distance, because quaternion rotation leaves rounding errors. The last test is
 * about the engine's random generator instead: its bounds, its repeatability by seed and its
 * reach.
 */
#include "support/engine_fixture.h"

namespace kindling::test {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_LT(Vector3::Distance(actual, expected), tolerance) << actual.ToString() << " vs " << expected.ToString();
}

using Transforms = EngineTest;

TEST_F(Transforms, WorldPoseComposesDownTheHierarchy) {
    Transform& parent = Make("Parent").transform();
    Transform& child = Make("Child", &parent.gameObject()).transform();
    parent.SetPosition({10, 0, 0});
    // A quarter turn about y takes forward (+z) to right (+x).
    parent.SetRotation(Quaternion::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 0, 1});

    // The child's (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by the parent's
    // (10, 0, 0).
    ExpectNear(child.position(), {12, 0, 0});
    ExpectNear(child.forward(), Vector3::right());
    ExpectNear(parent.TransformPoint({0, 0, 1}), {12, 0, 0});
    ExpectNear(parent.InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // A direction is only rotated and keeps length 1; TransformVector below also scales, giving 2,
    // but neither adds the position.
    ExpectNear(parent.TransformDirection(Vector3::forward()), Vector3::right());
    ExpectNear(parent.InverseTransformDirection(Vector3::right()), Vector3::forward());
    ExpectNear(parent.TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(child.lossyScale(), {2, 2, 2});

    // Moving the parent moves the child with it.
    parent.SetPosition({0, 5, 0});
    ExpectNear(child.position(), {2, 5, 0});
}

TEST_F(Transforms, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
    Transform& a = Make("A").transform();
    Transform& b = Make("B").transform();
    Transform& item = Make("Item").transform();
    a.SetPositionAndRotation({5, 0, 0}, Quaternion::Euler(0, 45, 0));
    item.SetPosition({1, 2, 3});

    item.SetParent(&a);
    ExpectNear(item.position(), {1, 2, 3});
    EXPECT_EQ(a.childCount(), 1);
    EXPECT_EQ(engine().roots().size(), 2u);

    // With false the local values are kept and the world pose may change. B is still at its
    // default pose, so the item's world and local positions agree.
    item.SetParent(&b, false);
    ExpectNear(item.position(), item.localPosition());
    item.SetParent(nullptr);
    EXPECT_EQ(item.parent(), nullptr);
    EXPECT_EQ(engine().roots().back(), &item.gameObject());

    // A transform cannot be its own parent: the call logs one error.
    a.SetParent(&a);
    EXPECT_EQ(log().errors().size(), 1u);
}

TEST_F(Transforms, RotateLookAtAndFind) {
    Transform& t = Make("Turret").transform();
    t.Rotate({0, 90, 0});
    ExpectNear(t.forward(), Vector3::right());
    // Turning back about the world's up axis undoes the local quarter turn above.
    t.Rotate(Vector3::up(), -90.0f, Space::World);
    ExpectNear(t.forward(), Vector3::forward());
    t.SetPosition({0, 0, 0});
    t.LookAt(Vector3{0, 0, -10});
    ExpectNear(t.forward(), Vector3::back());
    // Moves along the turret's own forward, which now points to -z.
    t.Translate(Vector3::forward());
    ExpectNear(t.position(), {0, 0, -1});

    Transform& barrel = Make("Barrel", &t.gameObject()).transform();
    Make("Tip", &barrel.gameObject());
    EXPECT_EQ(t.Find("Barrel/Tip")->gameObject().name(), "Tip");
    EXPECT_EQ(t.Find("Barrel/None"), nullptr);
    barrel.SetAsFirstSibling();
    EXPECT_EQ(barrel.GetSiblingIndex(), 0);
}

TEST_F(Transforms, RandomRangesFollowTheCommonEngine) {
    RandomGenerator& random = engine().random();
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = random.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the integer maximum is excluded";
        // With three possible values, 2000 draws without a single 0 are practically impossible.
        sawMin |= v == 0;
        const float f = random.Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawMin);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(7.0f, 7.0f), 7.0f);
    for (int i = 0; i < 100; ++i) {
        // With the bounds reversed the first argument is still the included one, so the results
        // are 3, 4 or 5.
        const int reversed = random.Range(5, 2);
        ASSERT_GT(reversed, 2);
        ASSERT_LE(reversed, 5);
        ASSERT_LE(random.InsideUnitSphere().magnitude(), 1.0001f);
        ASSERT_NEAR(random.OnUnitSphere().magnitude(), 1.0f, 1e-4f);
    }
    // The same seed gives the same run.
    RandomGenerator a(7), b(7);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(a.NextUInt(), b.NextUInt());
    }
    // The maximum float is reachable: Value() spans [0, 1] inclusive.
    RandomGenerator c(1);
    float highest = 0.0f;
    // The loop ends at the first 1.0. The fixed seed makes each run draw the same values, so the
    // result does not vary by chance.
    for (int i = 0; i < 20000000 && highest < 1.0f; ++i) {
        highest = std::max(highest, c.Value());
    }
    EXPECT_EQ(highest, 1.0f);
}

} // namespace
} // namespace kindling::test

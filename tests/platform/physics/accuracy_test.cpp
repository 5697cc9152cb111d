/*
 * Compares the physics engine with results worked out by hand, for spin under a torque and for ray
 * and sphere casts. The two inertia tests switch gravity off, apply an angular impulse and read
 * the resulting velocity. The two cast tests run tables of cases whose build functions fill a
 * freshly restarted world, then compare point, normal and distance through ExpectPoint and
 * ExpectNormal.
 */
#include "physics_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace kindling::test {
namespace {

// Absolute, in world units, for the hit points and distances of the cast tests.
constexpr float DISTANCE_TOLERANCE = 1e-4f;
constexpr float ANGLE_TOLERANCE_DEGREES = 0.05f;

// Compares directions as an angle, and separately checks that the reported normal has unit length.
// The expected normal is normalized here, so tables may give it rounded.
void ExpectNormal(Vector3 actual, Vector3 expected, const char* what) {
    const float cosine = Vector3::Dot(actual.normalized(), expected.normalized());
    // Rounding can push the dot product of two unit vectors just above 1, where acos returns NaN
    // and equal normals would fail. The factor 57.29578 is 180 / pi.
    const float degrees = std::acos(std::min(cosine, 1.0f)) * 57.29578f;
    EXPECT_LT(degrees, ANGLE_TOLERANCE_DEGREES)
        << what << ": normal " << actual.x << " " << actual.y << " " << actual.z;
    // Uses the vector as it was reported; the angle above would hide a wrong length because it
    // normalizes first.
    EXPECT_NEAR(actual.magnitude(), 1.0f, 1e-5f) << what;
}

void ExpectPoint(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_LT(Vector3::Distance(actual, expected), DISTANCE_TOLERANCE)
        << what << ": point " << actual.x << " " << actual.y << " " << actual.z;
}

/// A closed box mesh of the size, centred on the origin.
std::shared_ptr<CollisionMesh> BoxMesh(Vector3 size) {
    auto mesh = std::make_shared<CollisionMesh>();
    const Vector3 h = size * 0.5f;
    // The bits of the index choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
    // binary 101, so it lies at +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        mesh->vertices.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    }
    // Two triangles per face, in the order -z, +z, -y, +y, -x, +x. The corners are ordered so that
    // (b - a) x (c - a) points out of the box. For 0, 2, 1 that is y cross x, which gives -z. Keep
    // this when changing an index, or a face turns inward.
    mesh->triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                       2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return mesh;
}

using Accuracy = PhysicsTest;

// Measures inertia from outside: an angular impulse divided by the inertia of an axis is the
// angular velocity gained about it, so the velocity reveals the inertia.
TEST_F(Accuracy, ABodySpinsWithTheInertiaOfItsOwnShape) {
    world().SetGravity(Vector3::zero());
    struct Case {
        const char* what;
        float mass;
        Vector3 inertia; // about the body's axes through its origin
        std::function<void(GameObject&)> build;
    };
    // The values follow from the solid shapes. The sphere has 2/5 * 2 * 0.25 = 0.2. The box has
    // 6/12 * (4 + 9) = 6.5 about x, and likewise 5 and 2.5. The capsule's mass of 3 splits by
    // volume into 2.25 for the cylinder, 2 long, and 0.75 for the caps, so about its own axis it
    // has 0.28125 + 0.075 = 0.35625.
    const Case cases[] = {
        {"sphere r 0.5",
         2.0f,
         {0.2f, 0.2f, 0.2f},
         [](GameObject& go) { go.AddComponent<SphereCollider>().SetRadius(0.5f); }},
        {"box 1 x 2 x 3",
         6.0f,
         {6.5f, 5.0f, 2.5f},
         [](GameObject& go) {
             go.AddComponent<BoxCollider>().SetSize({1, 2, 3});
         }},
        {"capsule r 0.5, 3 high, along Y",
         3.0f,
         {1.996875f, 0.35625f, 1.996875f},
         [](GameObject& go) {
             auto& c = go.AddComponent<CapsuleCollider>();
             c.SetRadius(0.5f);
             c.SetHeight(3.0f);
         }},
        {"capsule r 0.5, 3 high, along X",
         3.0f,
         {0.35625f, 1.996875f, 1.996875f},
         [](GameObject& go) {
             auto& c = go.AddComponent<CapsuleCollider>();
             c.SetRadius(0.5f);
             c.SetHeight(3.0f);
             // Direction 0 is the x axis, so the small value moves from y to x compared with the
             // case before.
             c.SetDirection(0);
         }},
        {"sphere r 0.5 one metre up on a child",
         2.0f,
         {2.2f, 0.2f, 2.2f},
         [this](GameObject& go) {
             // Moving the sphere 1 up adds mass times distance squared, 2 * 1 = 2, about x and z.
             // About y the distance is 0, so 0.2 stays.
             GameObject& child = Make("Part", &go);
             child.transform().SetLocalPosition({0, 1, 0});
             child.AddComponent<SphereCollider>().SetRadius(0.5f);
         }},
        {"mesh of a 2 x 1 x 1 box",
         3.0f,
         {0.5f, 1.25f, 1.25f},
         [](GameObject& go) {
             // A triangle mesh must weigh in like the solid box it encloses: 3/12 * (1 + 1) = 0.5
             // about x and 3/12 * (4 + 1) = 1.25 about the others.
             go.AddComponent<MeshCollider>().SetSharedMesh(BoxMesh({2, 1, 1}));
         }},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        GameObject& go = Make(c.what);
        go.transform().SetPosition({x, 0, 0});
        // The bodies of all cases stay in one world, so they are set 20 apart to keep them from
        // touching.
        x += 20.0f;
        c.build(go);
        auto& body = go.AddComponent<Rigidbody>();
        body.SetMass(c.mass);
        // Three different components, so swapped axes show up. They must be above zero, because
        // the tolerance below is a thousandth of the measured spin.
        const Vector3 impulse{0.1f, 0.2f, 0.3f};
        body.AddTorque(impulse, ForceMode::Impulse);
        const Vector3 spin = body.angularVelocity();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(spin[axis], impulse[axis] / c.inertia[axis], 1e-3f * spin[axis]) << c.what << " axis " << axis;
        }
    }
}

// The box is turned 45 degrees on a child, so the principal axes of the mass do not match the axes
// of the object that carries the body. The test checks that the spin respects the former while the
// transforms keep the latter.
TEST_F(Accuracy, ABodyOfTurnedPartsSpinsAboutItsPrincipalAxesAndKeepsItsOwnPose) {
    world().SetGravity(Vector3::zero());
    GameObject& plank = Make("Plank");
    plank.transform().SetPosition({0, 5, 0});
    GameObject& part = Make("Part", &plank);
    part.transform().SetLocalRotation(Quaternion::Euler(0, 45, 0));
    part.AddComponent<BoxCollider>().SetSize({1, 1, 4});
    auto& body = plank.AddComponent<Rigidbody>();
    body.SetMass(4.0f);
    // With drag the spin would fade, and the angle after one second would no longer equal the
    // speed times one second.
    body.SetAngularDrag(0.0f);

    // Along the plank it is light to turn (4/12 · 2), across it heavy (4/12 · 17), whatever the object's axes.
    const Vector3 along = Quaternion::Euler(0, 45, 0) * Vector3::forward();
    // Inertia along the plank is 4/12 * 2 = 0.667, so an impulse of 0.5 gives 0.5 / 0.667 = 0.75.
    // The velocity stays parallel to the impulse only because this is a principal axis.
    body.AddTorque(along * 0.5f, ForceMode::Impulse);
    EXPECT_LT(Vector3::Distance(body.angularVelocity(), along * 0.75f), 1e-4f);
    // Clears the first spin, so that the second impulse is measured from rest.
    body.SetAngularVelocity(Vector3::zero());
    body.AddTorque({0, 0.5f, 0}, ForceMode::Impulse);
    // 0.5 / 5.667 is about 0.088 radians per second, which turns the plank by about 5 degrees in
    // the second that follows.
    const float spin = 0.5f / (4.0f / 12.0f * 17.0f);
    EXPECT_LT(Vector3::Distance(body.angularVelocity(), {0, spin, 0}), 1e-5f);

    RunSeconds(1.0f);
    EXPECT_LT(Vector3::Distance(plank.transform().position(), {0, 5, 0}), 1e-4f);
    const float turned = spin * 57.29578f;
    EXPECT_LT(Quaternion::Angle(plank.transform().rotation(), Quaternion::Euler(0, turned, 0)), 0.05f)
        << "the object keeps its own axes; only the body inside turns onto the principal ones";
    EXPECT_LT(Quaternion::Angle(body.rotation(), plank.transform().rotation()), 0.01f);
    // Both turns are about y, so the part's own 45 degrees and the plank's turn simply add up.
    EXPECT_LT(Quaternion::Angle(part.transform().rotation(), Quaternion::Euler(0, 45 + turned, 0)), 0.05f);
    const Bounds box = part.GetComponent<BoxCollider>()->bounds();
    EXPECT_LT(Vector3::Distance(box.center, {0, 5, 0}), 1e-4f) << "the part stays where the object says";
}

// Each ray meets a single shape at a point that simple geometry gives. Off-centre hits use the
// 3-4-5 triangle: a ray 0.3 beside the centre of a sphere of radius 0.5 meets it 0.4 in front of
// the centre, with the normal (0.6, 0, -0.8).
TEST_F(Accuracy, RayHitsOnSpheresCapsulesAndBoxesAreExact) {
    // The shape is kept as a function, not built in the table, because the engine is restarted
    // before each case.
    struct Case {
        const char* what;
        std::function<void()> build;
        Vector3 origin;
        Vector3 direction;
        Vector3 point;
        Vector3 normal;
    };
    const Quaternion turned = Quaternion::Euler(0, 30, 0);
    const Case cases[] = {
        {"sphere, off centre",
         [&] {
             Make("S").AddComponent<SphereCollider>().SetCenter({0, 0, 5});
         },
         {0.3f, 0, 0},
         {0, 0, 1},
         {0.3f, 0, 5 - 0.4f},
         {0.6f, 0, -0.8f}},
        {"sphere body, off centre",
         [&] {
             Ball("B", {0, 0, 5}, 1.0f).SetUseGravity(false);
         },
         {0, 0.6f, 0},
         {0, 0, 1},
         {0, 0.6f, 4.2f},
         {0, 0.6f, -0.8f}},
        {"capsule side",
         [&] {
             GameObject& go = Make("C");
             go.transform().SetPosition({0, 0, 5});
             go.AddComponent<CapsuleCollider>().SetHeight(3.0f);
         },
         {0.3f, 1.0f, 0},
         {0, 0, 1},
         {0.3f, 1.0f, 4.6f},
         {0.6f, 0, -0.8f}},
        {"capsule cap",
         [&] {
             GameObject& go = Make("C");
             go.transform().SetPosition({0, 0, 5});
             // Height 3 with radius 0.5 leaves a straight part from y = -1 to 1. The ray at 1.3 is
             // therefore 0.3 above the centre of the upper cap and meets round surface, not the
             // side.
             go.AddComponent<CapsuleCollider>().SetHeight(3.0f);
         },
         {0, 1.3f, 0},
         {0, 0, 1},
         {0, 1.3f, 4.6f},
         {0, 0.6f, -0.8f}},
        {"box face 1 cm from its edge",
         [&] {
             Box("Box", {0, 0, 5}, {2, 2, 2});
         },
         {0.99f, 0.99f, 0},
         {0, 0, 1},
         {0.99f, 0.99f, 4},
         {0, 0, -1}},
        {"box turned 30 degrees",
         [&] {
             // The near face is 1 away from the centre along its own normal, which is 1 / cos 30 =
             // 1.1547 along the ray, so the hit is at 5 - 1.1547 = 3.8453.
             Box("Box", {0, 0, 5}, {2, 2, 2}, 0, false, turned);
         },
         {0, 0, 0},
         {0, 0, 1},
         {0, 0, 3.8452995f},
         {-0.5f, 0, -0.8660254f}},
        {"box met at a slant",
         [&] {
             // The direction of this case is longer than 1. The face at z = 4 is reached at four
             // times the direction, (0.4, 0.2, 4).
             Box("Box", {0, 0, 5}, {2, 2, 2});
         },
         {0, 0, 0},
         {0.1f, 0.05f, 1},
         {0.4f, 0.2f, 4},
         {0, 0, -1}},
        {"box side met from above",
         [&] {
             Box("Box", {0, -1, 0}, {4, 2, 4});
         },
         {1.5f, 10, -1.25f},
         {0, -1, 0},
         {1.5f, 0, -1.25f},
         {0, 1, 0}},
    };
    for (const Case& c : cases) {
        // Removes the shapes of the case before, which would otherwise stand in the way of this
        // ray.
        RestartEngine();
        c.build();
        RaycastHit hit;
        ASSERT_TRUE(world().Raycast(c.origin, c.direction, hit, 100.0f)) << c.what;
        ExpectPoint(hit.point, c.point, c.what);
        ExpectNormal(hit.normal, c.normal, c.what);
        // Expects true length, not a multiple of the direction: the slanted case needs about
        // 4.025, the length of (0.4, 0.2, 4), and not 4.
        EXPECT_NEAR(hit.distance, Vector3::Distance(c.origin, c.point), DISTANCE_TOLERANCE) << c.what;
        std::vector<RaycastHit> all;
        // The ray also leaves the shape at the far side, yet one collider must count as one hit,
        // at the entry point.
        ASSERT_EQ(world().RaycastAll(c.origin, c.direction, all, 100.0f), 1) << c.what;
        ExpectPoint(all[0].point, c.point, c.what);
    }
}

// Casts a sphere of radius 0.25 along z. The distance is how far its centre travels until it
// touches, while the point lies on the surface that was hit.
TEST_F(Accuracy, SphereCastsSeeSharpBoxEdgesAndExactFaces) {
    struct Case {
        const char* what;
        std::function<void()> build;
        Vector3 origin;
        float distance;
        Vector3 point;
        Vector3 normal;
    };
    const Quaternion turned = Quaternion::Euler(0, 30, 0);
    const Case cases[] = {
        {"box face, straight on",
         [&] {
             Box("Box", {0, 0, 5}, {2, 2, 2});
         },
         {0, 0, 0},
         3.75f,
         {0, 0, 4},
         {0, 0, -1}},
        {"box face, 1 cm inside its edge",
         [&] {
             Box("Box", {0, 0, 5}, {2, 2, 2});
         },
         {0.99f, 0, 0},
         3.75f,
         {0.99f, 0, 4},
         {0, 0, -1}},
        {"box corner region, 1 cm inside both edges",
         [&] {
             Box("Box", {0, 0, 5}, {2, 2, 2});
         },
         {0.99f, 0.99f, 0},
         3.75f,
         {0.99f, 0.99f, 4},
         {0, 0, -1}},
        {"box edge, 10 cm beyond it",
         [&] {
             // The centre passes 0.1 outside the edge at x = 1, so it touches when sqrt(0.25² -
             // 0.1²) = 0.2291 before z = 4, at 3.7709. The normal runs from the edge to the
             // centre: 0.1 / 0.25 = 0.4 in x. A rounded edge would give a later contact.
             Box("Box", {0, 0, 5}, {2, 2, 2});
         },
         {1.1f, 0, 0},
         3.7708712f,
         {1, 0, 4},
         {0.4f, 0, -0.9165151f}},
        {"box turned 30 degrees",
         [&] {
             // The slanted face adds 0.25 / cos 30 = 0.2887 to the gap, so the centre stops at
             // 3.8453 - 0.2887 = 3.5566.
             Box("Box", {0, 0, 5}, {2, 2, 2}, 0, false, turned);
         },
         {0, 0, 0},
         3.5566243f,
         {0.125f, 0, 3.7730743f},
         {-0.5f, 0, -0.8660254f}},
        {"sphere",
         [&] {
             // The radii add up to 0.75. With 0.45 to the side, the centres are 0.6 apart in z at
             // contact, and the point lies at 0.45 * 0.5 / 0.75 = 0.3.
             Make("S").AddComponent<SphereCollider>().SetCenter({0, 0, 5});
         },
         {0.45f, 0, 0},
         5 - 0.6f,
         {0.3f, 0, 5 - 0.4f},
         {0.6f, 0, -0.8f}},
        {"capsule side",
         [&] {
             GameObject& go = Make("C");
             go.transform().SetPosition({0, 0, 5});
             go.AddComponent<CapsuleCollider>().SetHeight(3.0f);
         },
         {0.45f, 0.5f, 0},
         5 - 0.6f,
         {0.3f, 0.5f, 4.6f},
         {0.6f, 0, -0.8f}},
    };
    for (const Case& c : cases) {
        RestartEngine();
        c.build();
        RaycastHit hit;
        ASSERT_TRUE(world().SphereCast(c.origin, 0.25f, Vector3::forward(), hit, 100.0f)) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, DISTANCE_TOLERANCE) << c.what;
        ExpectPoint(hit.point, c.point, c.what);
        ExpectNormal(hit.normal, c.normal, c.what);
        // Only the box cases get this extra check; for other colliders the cast yields null.
        if (auto* box = dynamic_cast<BoxCollider*>(hit.collider.get())) {
            // On the surface, never inside: the point's distance to the box surface is nil.
            const Vector3 local = box->transform().InverseTransformPoint(hit.point);
            // The boxes in this table are 2 wide on each axis, so in local space the surface is
            // where the largest coordinate is 1. A positive result means outside, a negative one
            // inside.
            const float outside = std::max({std::fabs(local.x), std::fabs(local.y), std::fabs(local.z)}) - 1.0f;
            EXPECT_NEAR(outside, 0.0f, DISTANCE_TOLERANCE) << c.what;
        }
    }
}

} // namespace
} // namespace kindling::test

/*
 * Walks a character controller through simple scenes and checks where it ends up, which sides it
 * reports touching and which hits its listener receives. The controller moves when the test calls
 * its move method, so the walking helper runs a frame and then makes one move, over and over, with
 * a slight downward push that keeps it on the ground. What it returns, and the grounded state and
 * velocity read afterwards, describe the last of those moves. Tests that loop over cases restart
 * the engine in each round and then have to build the ground again.
 */
#include "physics_fixture.h"
#include "platform/math/mathf.h"

#include <cmath>

namespace kindling::test {
namespace {

struct HitRecorder : Component, ControllerHitListener {
    // Hits are copied here, so a test can go through them after the walk is over.
    std::vector<ControllerColliderHit> hits;
    void OnControllerColliderHit(const ControllerColliderHit& hit) override { hits.push_back(hit); }
};

class Controllers : public PhysicsTest {
protected:
    Controllers() { Ground(); }

    /// Walks for `seconds` at `velocity` with a small steady push down, one move a frame; the last move's flags.
    CollisionFlags Walk(CharacterController& cc, Vector3 velocity, float seconds) {
        CollisionFlags flags = CollisionFlags::None;
        // Rounding matters: a quotient that comes out just below a whole number would lose a frame
        // if it were cut off.
        const int frames = static_cast<int>(std::lround(seconds / kFrameTime));
        for (int i = 0; i < frames; ++i) {
            RunFrames(1);
            // The extra 1 m/s downwards is part of the request, so a walk on flat ground presses
            // on it in each move and reports Below.
            flags = cc.Move((velocity + Vector3(0, -1, 0)) * kFrameTime);
        }
        return flags;
    }
    /// A ramp rising along +X from x = 2 at `degrees`.
    void Ramp(float degrees) {
        const float a = degrees * Mathf::Deg2Rad;
        const Vector3 normal{-std::sin(a), std::cos(a), 0};
        const Vector3 along{std::cos(a), std::sin(a), 0};
        // The centre lies half the length (10) up the slope and half the thickness (0.5) under its
        // surface, which makes the surface start exactly at (2, 0, 0). At 30 degrees the normal is
        // (-0.5, 0.87, 0) and the centre is about (10.9, 4.6, 0).
        Box("Ramp", Vector3(2, 0, 0) + along * 10.0f - normal * 0.5f, {20, 1, 6}, 0, false,
            Quaternion::FromToRotation(Vector3::up(), normal));
    }
    // The transform marks the feet because the fixture raises the capsule's centre above it.
    float feet(const CharacterController& cc) { return cc.transform().position().y; }
};

TEST_F(Controllers, LandsAndWalksOnFlatGroundWithoutSnappingOnUpwardMoves) {
    CharacterController& cc = Mover({0, 0.5f, 0});
    EXPECT_FALSE(cc.isGrounded());
    // Sinking at 1 m/s for half a second covers 0.5 m, just more than the gap of 0.5 less the skin
    // width.
    EXPECT_EQ(Walk(cc, Vector3::zero(), 0.5f), CollisionFlags::Below);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(feet(cc), cc.skinWidth(), 1e-3f) << "it keeps its skin width off the ground";

    EXPECT_EQ(Walk(cc, {4, 0, 0}, 1.0f), CollisionFlags::Below);
    EXPECT_NEAR(cc.transform().position().x, 4.0f, 0.05f);
    EXPECT_NEAR(feet(cc), cc.skinWidth(), 1e-3f);
    EXPECT_NEAR(cc.velocity().x, 4.0f, 1e-3f);
    // Velocity is what the move achieved, not what was asked: each move requests -1 along Y, but
    // the ground takes it away.
    EXPECT_NEAR(cc.velocity().y, 0.0f, 1e-3f);

    RunFrames(1);
    EXPECT_EQ(cc.Move({0.05f, 0.1f, 0}), CollisionFlags::None);
    EXPECT_FALSE(cc.isGrounded());
    EXPECT_NEAR(feet(cc), cc.skinWidth() + 0.1f, 1e-4f) << "an upward move is not pulled back down";
    EXPECT_NEAR(cc.velocity().y, 0.1f / kFrameTime, 1e-2f);

    const Vector3 before = cc.transform().position();
    EXPECT_EQ(cc.Move({0.0005f, 0, 0}), CollisionFlags::None) << "shorter than the minimum move";
    EXPECT_EQ(cc.transform().position(), before);
}

TEST_F(Controllers, StandsOnTheGroundWhenPlacedTouchingOrSunkIntoIt) {
    // 0 puts the feet exactly on the surface, and -0.2 puts them inside the slab.
    for (const float feetY : {0.0f, -0.2f}) {
        RestartEngine();
        Ground();
        CharacterController& cc = Mover({0, feetY, 0});
        EXPECT_EQ(Walk(cc, Vector3::zero(), 0.1f), CollisionFlags::Below) << feetY;
        EXPECT_GE(feet(cc), -1e-3f) << feetY;
        EXPECT_LE(feet(cc), cc.skinWidth() + 1e-3f) << feetY;
        EXPECT_EQ(Walk(cc, {3, 0, 0}, 0.5f), CollisionFlags::Below) << feetY;
        EXPECT_NEAR(cc.transform().position().x, 1.5f, 0.05f) << feetY;
    }
}

TEST_F(Controllers, ClimbsSlopesUnderTheLimitAndIsStoppedBySteeperOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (const Case c : {Case{30, true}, Case{60, false}}) {
        RestartEngine();
        Ground();
        Ramp(c.degrees);
        CharacterController& cc = Mover({0, 0.1f, 0});
        const CollisionFlags last = Walk(cc, {3, 0, 0}, 2.0f);
        const Vector3 at = cc.transform().position();
        if (c.climbs) {
            EXPECT_GT(at.x, 4.0f) << c.degrees;
            // The round bottom touches a slope beside its lowest point, so the feet stay somewhat
            // above the surface line; the tolerance covers that.
            EXPECT_NEAR(at.y, (at.x - 2.0f) * std::tan(c.degrees * Mathf::Deg2Rad), 0.6f) << c.degrees;
            EXPECT_TRUE(cc.isGrounded()) << c.degrees;
        } else {
            EXPECT_LT(at.x, 2.0f) << c.degrees;
            EXPECT_LT(at.y, 0.3f) << c.degrees;
            EXPECT_TRUE(HasFlag(last, CollisionFlags::Sides)) << c.degrees;
        }
    }
}

TEST_F(Controllers, StepsUpLedgesLowerThanTheStepOffset) {
    for (const float ledge : {0.25f, 0.5f}) {
        RestartEngine();
        Ground();
        // The ledge spans x from 2 to 12 and its top is at the height under test.
        Box("Ledge", {7, ledge - 0.5f, 0}, {10, 1, 10});
        CharacterController& cc = Mover({0, 0.1f, 0});
        const CollisionFlags last = Walk(cc, {3, 0, 0}, 2.0f);
        if (ledge < cc.stepOffset()) {
            EXPECT_GT(cc.transform().position().x, 4.0f) << ledge;
            EXPECT_NEAR(feet(cc), ledge + cc.skinWidth(), 0.01f) << ledge;
        } else {
            // Stopped where its round bottom meets the ledge's edge.
            EXPECT_GT(cc.transform().position().x, 2.0f - cc.radius() - cc.skinWidth() - 0.02f) << ledge;
            EXPECT_LT(cc.transform().position().x, 2.0f - cc.radius() + 0.01f) << ledge;
            EXPECT_NEAR(feet(cc), cc.skinWidth(), 0.01f) << ledge;
            EXPECT_EQ(last, CollisionFlags::Sides | CollisionFlags::Below) << ledge;
        }
    }
}

TEST_F(Controllers, SlidesAlongWallsAndReportsEachContact) {
    Box("Wall", {0, 1, 2.5f}, {40, 2, 1});
    CharacterController& cc = Mover({0, 0.1f, 0});
    auto& recorder = cc.gameObject().AddComponent<HitRecorder>();
    // Landing produces hits of its own, so the list is cleared before the walk that counts.
    Walk(cc, Vector3::zero(), 0.2f);
    recorder.hits.clear();

    const CollisionFlags last = Walk(cc, {2, 0, 2}, 2.0f);
    EXPECT_EQ(last, CollisionFlags::Sides | CollisionFlags::Below);
    const Vector3 at = cc.transform().position();
    // The wall's near face is at 2.5 - 0.5 = 2. Free movement would reach z = 4, while x still
    // covers 2 · 2 = 4.
    EXPECT_NEAR(at.z, 2.0f - cc.radius() - cc.skinWidth(), 0.02f);
    EXPECT_NEAR(at.x, 4.0f, 0.1f) << "the sideways part of the move is kept";

    bool sawWall = false;
    for (const ControllerColliderHit& hit : recorder.hits) {
        // The list holds ground contacts too, so the wall is picked out by name once the object is
        // known to exist.
        if (hit.gameObject() && hit.gameObject()->name() == "Wall") {
            sawWall = true;
            EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
            EXPECT_NEAR(hit.point.z, 2.0f, 0.01f);
            EXPECT_GT(hit.moveDirection.z, 0.0f);
            EXPECT_EQ(hit.controller, &cc);
        }
    }
    EXPECT_TRUE(sawWall);
}

TEST_F(Controllers, IsStoppedByACeiling) {
    Box("Ceiling", {0, 2.8f, 0}, {10, 1, 10}); // its underside at 2.3
    CharacterController& cc = Mover({0, 0.1f, 0});
    Walk(cc, Vector3::zero(), 0.2f);
    RunFrames(1);
    const CollisionFlags flags = cc.Move({0, 1, 0});
    EXPECT_EQ(flags, CollisionFlags::Above);
    EXPECT_NEAR(feet(cc) + cc.height(), 2.3f - cc.skinWidth(), 0.01f);
}

TEST_F(Controllers, IgnoresItsOwnObjectAndTeleportsWithItsTransform) {
    CharacterController& cc = Mover({0, 0.1f, 0});
    auto& hitbox = cc.gameObject().AddComponent<CapsuleCollider>();
    hitbox.SetCenter({0, 1, 0});
    Walk(cc, {1, 0, 0}, 0.5f);
    EXPECT_NEAR(cc.transform().position().x, 0.5f, 0.02f) << "its own colliders do not block it";

    RaycastHit hit;
    // The ray starts 1 m above the feet, inside the controller and the added capsule, and must
    // pass both to reach the ground.
    ASSERT_TRUE(Physics::Raycast(cc.transform().position() + Vector3(0, 1, 0), Vector3::down(), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground") << "a ray from inside the capsule passes out of it";
    ASSERT_TRUE(Physics::Raycast(cc.transform().position() + Vector3(0, 1, -5), Vector3::forward(), hit));
    EXPECT_EQ(&hit.collider->gameObject(), &cc.gameObject()) << "others' rays see the capsule";

    cc.transform().SetPosition({20, 5, 0});
    RunFrames(1);
    // A controller that kept a position of its own would jump back to x = 0.5 here. Starting from
    // the new place, the move ends at 5 - 0.01 = 4.99.
    cc.Move({0, -0.01f, 0});
    EXPECT_NEAR(cc.transform().position().x, 20.0f, 1e-4f);
    EXPECT_NEAR(feet(cc), 4.99f, 1e-4f);
    EXPECT_FALSE(cc.isGrounded());
    ASSERT_TRUE(Physics::Raycast({20, 6, -5}, Vector3::forward(), hit));
    EXPECT_EQ(&hit.collider->gameObject(), &cc.gameObject());

    cc.SetEnabled(false);
    EXPECT_EQ(cc.Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_NEAR(cc.transform().position().x, 20.0f, 1e-4f);
}

} // namespace
} // namespace kindling::test

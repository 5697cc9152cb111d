/*
 * Runs small scenes through the engine and checks how rigid bodies move, sleep, wake, collide and
 * carry the colliders of their child objects. A test builds its objects with the fixture's
 * helpers, advances time in seconds, frames or a single tick, then reads transforms, velocities,
 * ray hits or the lines written by contact logs. Gravity, layer rules and ignored pairs belong to
 * the world that the objects share, so they are set before the frames they should govern. Many
 * expected values come from plain mechanics, such as a fall of g·t²/2, with tolerances that leave
 * room for stepping.
 */
#include "physics_fixture.h"

#include <cmath>

namespace kindling::test {
namespace {

using Bodies = PhysicsTest;

TEST_F(Bodies, AFallingBallComesToRestOnTheGroundAndSleeps) {
    Ground();
    Rigidbody& ball = Ball("Ball", {0, 5, 0});
    RunSeconds(0.5f);
    // Half a second of free fall covers 0.5 · 9.81 · 0.25 = 1.23 m. The bound uses 0.2 instead of
    // 0.25, so 0.98 m is enough and stepping error does not matter.
    EXPECT_LT(ball.transform().position().y, 5.0f - 0.5f * 9.81f * 0.2f) << "the transform follows the body";
    EXPECT_LT(ball.velocity().y, -3.0f);
    RunSeconds(5.0f);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(ball.velocity().magnitude(), 0.05f);
    EXPECT_TRUE(ball.IsSleeping());

    // No frame runs between the push and the checks, so the waking and the new speed must both
    // show at once.
    ball.AddForce({0, 5, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(ball.IsSleeping()) << "a push wakes it";
    EXPECT_NEAR(ball.velocity().y, 5.0f, 1e-4f);
}

TEST_F(Bodies, ASleepingBodyFallsWhenWhatHeldItGoes) {
    Ground(-10.0f);
    // The shelf's top is at -0.5 + 0.5 = 0, so the ball starts in contact with it. The ground at
    // -10 is too far down to stop the later fall, which covers about 4.9 m in one second.
    BoxCollider& shelf = Box("Shelf", {0, -0.5f, 0}, {2, 1, 2});
    Rigidbody& ball = Ball("Ball", {0, 0.5f, 0});
    RunSeconds(4.0f);
    // A precondition: an awake ball would fall anyway, and the test would say nothing about
    // waking.
    ASSERT_TRUE(ball.IsSleeping());
    engine().Destroy(shelf.gameObject());
    RunSeconds(1.0f);
    EXPECT_LT(ball.transform().position().y, -2.0f);

    // Moving the support away by hand wakes it too.
    BoxCollider& ledge = Box("Ledge", {0, -6.5f, 0}, {2, 1, 2});
    ball.transform().SetPosition({0, -5.5f, 0});
    // The ball still has speed from its fall. Clearing it lets the ball settle on the ledge, whose
    // top at -6 is one radius below -5.5.
    ball.SetVelocity(Vector3::zero());
    RunSeconds(4.0f);
    ASSERT_TRUE(ball.IsSleeping());
    ledge.transform().SetPosition({10, -6.5f, 0});
    RunSeconds(1.0f);
    EXPECT_LT(ball.transform().position().y, -8.0f);
}

TEST_F(Bodies, ForceModesScaleByMassAndStep) {
    world().SetGravity(Vector3::zero());
    Rigidbody& body = Ball("Body", {0, 0, 0});
    body.SetMass(2.0f);
    body.AddForce({4, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(body.velocity().x, 2.0f, 1e-4f) << "an impulse acts at once, divided by the mass";
    body.AddForce({0, 3, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(body.velocity().y, 3.0f, 1e-4f);

    body.SetVelocity(Vector3::zero());
    body.AddForce({0, 0, 10}, ForceMode::Force);
    // 10 / 2 is an acceleration of 5, which one step of 0.02 s turns into a speed of 0.1.
    engine().Tick(0.02f); // one physics step
    EXPECT_NEAR(body.velocity().z, 10.0f / 2.0f * 0.02f, 1e-4f);
    RunFrames(3);
    EXPECT_NEAR(body.velocity().z, 0.1f, 1e-4f) << "a force lasts one step";

    body.SetVelocity(Vector3::zero());
    // A push along +Z at x = 1 gives a torque of (1,0,0) × (0,0,1) = (0,-1,0). The spin is
    // therefore about -Y, and the check takes its absolute value.
    body.AddForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
    EXPECT_GT(std::fabs(body.angularVelocity().y), 0.1f) << "off-centre pushes turn the body";

    body.SetAngularVelocity({0, 100, 0});
    EXPECT_NEAR(body.angularVelocity().magnitude(), 7.0f, 1e-4f) << "capped";
    body.SetMaxAngularVelocity(1.0f);
    EXPECT_NEAR(body.angularVelocity().magnitude(), 1.0f, 1e-4f);
    // The torque would add far more than the limit allows, so a limit applied just in the two
    // setters above would not pass.
    body.AddTorque({0, 50, 0}, ForceMode::VelocityChange);
    RunFrames(2);
    EXPECT_NEAR(body.angularVelocity().magnitude(), 1.0f, 1e-3f) << "the cap holds after a step";
}

TEST_F(Bodies, GravityFlagAndKinematicBodiesFollowTheirTransform) {
    Rigidbody& floating = Ball("Floating", {0, 10, 0});
    floating.SetUseGravity(false);
    Rigidbody& platform = Ball("Platform", {5, 10, 0});
    platform.SetIsKinematic(true);
    RunSeconds(1.0f);
    EXPECT_EQ(floating.transform().position(), Vector3(0, 10, 0));
    EXPECT_EQ(platform.transform().position(), Vector3(5, 10, 0));

    platform.transform().SetPosition({5, 3, 0});
    EXPECT_EQ(platform.position(), Vector3(5, 3, 0)) << "taken before any step";
    RaycastHit hit;
    // The sphere now centred at y = 3 has its top at 3.5. A query that still used the old place
    // would hit at 10.5.
    ASSERT_TRUE(Physics::Raycast({5, 20, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.rigidbody(), &platform);
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);

    platform.SetIsKinematic(false);
    RunSeconds(0.3f);
    EXPECT_LT(platform.transform().position().y, 3.0f) << "a dynamic body falls again";
}

TEST_F(Bodies, CollidersBelowABodyMoveWithIt) {
    world().SetGravity(Vector3::zero());
    // The crate has a body but no collider of its own; the box and the trigger sit on its child.
    GameObject& crate = Make("Crate");
    auto& body = crate.AddComponent<Rigidbody>();
    GameObject& lid = Make("Lid", &crate);
    lid.transform().SetLocalPosition({0, 1, 0});
    auto& lidBox = lid.AddComponent<BoxCollider>();
    auto& handle = lid.AddComponent<SphereCollider>();
    handle.SetIsTrigger(true);
    handle.SetRadius(0.2f);
    handle.SetCenter({0, 1, 0});
    EXPECT_EQ(lidBox.attachedRigidbody(), &body);
    EXPECT_EQ(handle.attachedRigidbody(), &body) << "a trigger follows the body";

    body.SetVelocity({0, 0, 1});
    RunSeconds(1.0f);
    RaycastHit hit;
    // After one second at 1 m/s the box spans z from 0.5 to 1.5. Had it stayed behind, it would
    // end at z = 0.5 and this ray at z = 1 would miss it.
    ASSERT_TRUE(
        Physics::Raycast({0, 10, 1}, Vector3::down(), hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider.get(), &lidBox);
    EXPECT_EQ(hit.rigidbody(), &body);
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    // The trigger's top is at 1 + 1 + 0.2 = 2.2, above the box's 1.5, so it is struck first once
    // triggers count.
    ASSERT_TRUE(
        Physics::Raycast({0, 10, 1}, Vector3::down(), hit, 100, Physics::AllLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider.get(), &handle);

    engine().Destroy(body);
    RunFrames(1);
    EXPECT_EQ(lidBox.attachedRigidbody(), nullptr) << "without the body the colliders stay where they are";
    ASSERT_TRUE(
        Physics::Raycast({0, 10, 1}, Vector3::down(), hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider.get(), &lidBox);
}

TEST_F(Bodies, CollisionEnterReachesBothSidesOnceWithTheImpactSpeed) {
    std::vector<std::string> lines;
    BoxCollider& ground = Ground();
    // Both logs write to one vector, which shows the order of calls across the two objects: the
    // ground is told first.
    auto& groundLog = ground.gameObject().AddComponent<ContactLog>();
    groundLog.lines = &lines;
    Rigidbody& ball = Ball("Ball", {0, 3, 0});
    auto& ballLog = ball.gameObject().AddComponent<ContactLog>();
    ballLog.lines = &lines;
    RunSeconds(3.0f);

    EXPECT_EQ(lines, (std::vector<std::string>{"Ground collision Ball", "Ball collision Ground"}))
        << "resting contact is not a new collision";
    ASSERT_EQ(ballLog.collisions.size(), 1u);
    // Relative velocity is the other side's minus the receiver's: 0 - (-7) = +7 for the ball and
    // -7 for the ground. The contact normal changes sign in the same way.
    const Collision& seenByBall = ballLog.collisions[0];
    EXPECT_EQ(seenByBall.collider.get(), &ground);
    EXPECT_EQ(seenByBall.rigidbody.get(), nullptr);
    // Dropped from 2.5 m above its resting height: about sqrt(2 g h) = 7 m/s.
    EXPECT_NEAR(seenByBall.relativeVelocity.y, std::sqrt(2.0f * 9.81f * 2.5f), 0.4f);
    ASSERT_GE(seenByBall.contactCount, 1);
    EXPECT_NEAR(seenByBall.GetContact(0).point.y, 0.0f, 0.1f);
    EXPECT_NEAR(seenByBall.GetContact(0).normal.y, 1.0f, 1e-3f) << "from the ground towards the ball";
    const Collision& seenByGround = groundLog.collisions[0];
    EXPECT_EQ(seenByGround.rigidbody.get(), &ball);
    EXPECT_NEAR(seenByGround.relativeVelocity.y, -seenByBall.relativeVelocity.y, 1e-4f);
    EXPECT_NEAR(seenByGround.GetContact(0).normal.y, -1.0f, 1e-3f);
}

TEST_F(Bodies, IgnoredPairsAndLayersLetBodiesPassThrough) {
    BoxCollider& ground = Ground();
    Rigidbody& ignored = Ball("Ignored", {0, 2, 0});
    Rigidbody& layered = Ball("Layered", {3, 2, 0});
    // This ball has no exception and shows that the ground still holds ordinary bodies. At 3 m
    // apart with a radius of 0.5, the balls do not touch each other.
    Rigidbody& kept = Ball("Kept", {-3, 2, 0});
    layered.gameObject().SetLayer(9);
    world().IgnoreLayerCollision(0, 9);
    auto* ignoredCollider = ignored.GetComponent<Collider>();
    world().IgnoreCollision(*ignoredCollider, ground);
    EXPECT_TRUE(world().GetIgnoreCollision(ground, *ignoredCollider));
    ground.SetEnabled(false);
    ground.SetEnabled(true);
    EXPECT_TRUE(world().GetIgnoreCollision(ground, *ignoredCollider)) << "disabling keeps the setting";
    RunSeconds(2.0f);
    EXPECT_LT(ignored.transform().position().y, -1.0f);
    EXPECT_LT(layered.transform().position().y, -1.0f);
    EXPECT_NEAR(kept.transform().position().y, 0.5f, 0.05f);

    // Back on speaking terms, a body resting on the ground falls through no more.
    world().IgnoreCollision(*ignoredCollider, ground, false);
    ignored.transform().SetPosition({0, 2, 0});
    ignored.SetVelocity(Vector3::zero());
    RunSeconds(2.0f);
    EXPECT_NEAR(ignored.transform().position().y, 0.5f, 0.05f);
}

TEST_F(Bodies, ALayerChangedAfterSettlingIsJudgedByTheNextStep) {
    constexpr int GHOST = 9;
    world().IgnoreLayerCollision(0, GHOST);
    // Whose layer changes: the ground's, a resting ball's, or a cart's whose only collider is a wheel below it
    // (its contacts are judged by the body object's layer). Each case has a ground of its own, far from the others.
    struct Case {
        const char* who;
        bool ballFalls;
        bool cartFalls;
        BoxCollider* ground = nullptr;
        Rigidbody* ball = nullptr;
        GameObject* cart = nullptr;
    };
    Case cases[] = {{"ground", true, true}, {"ball", true, false}, {"cart", false, true}};
    float x = 0.0f;
    for (Case& c : cases) {
        c.ground = &Box("Ground", {x, -0.5f, 0}, {10, 1, 10});
        c.ball = &Ball("Ball", {x, 1, 0});
        c.cart = &Make("Cart");
        c.cart->transform().SetPosition({x + 3, 1, 0});
        c.cart->AddComponent<Rigidbody>();
        GameObject& wheel = Make("Wheel", c.cart);
        wheel.transform().SetLocalPosition({0, -0.25f, 0});
        wheel.AddComponent<SphereCollider>().SetRadius(0.25f);
        x += 100.0f;
    }
    RunSeconds(3.0f);
    for (Case& c : cases) {
        // The objects must settle first, so that the layer change meets contacts that already
        // exist and a ball that is asleep.
        ASSERT_TRUE(c.ball->IsSleeping()) << c.who;
        ASSERT_NEAR(c.cart->transform().position().y, 0.5f, 0.05f) << c.who;
        GameObject& changed = std::string(c.who) == "ground" ? c.ground->gameObject()
                              : std::string(c.who) == "ball" ? c.ball->gameObject()
                                                             : *c.cart;
        changed.SetLayer(GHOST);
    }
    RunSeconds(1.0f);
    for (const Case& c : cases) {
        // A fall of one second from 0.5 ends near -4.4 and a held object stays at 0.5, so -1
        // separates the two clearly.
        EXPECT_EQ(c.ball->transform().position().y < -1.0f, c.ballFalls) << c.who;
        EXPECT_EQ(c.cart->transform().position().y < -1.0f, c.cartFalls) << c.who;
    }
}

} // namespace
} // namespace kindling::test

namespace kindling::test {
namespace {

TEST_F(Bodies, ContactsOfAPartReachTheBodyObjectToo) {
    std::vector<std::string> lines;
    Ground().gameObject().AddComponent<ContactLog>().lines = &lines;
    GameObject& cart = Make("Cart");
    cart.transform().SetPosition({0, 2, 0});
    cart.AddComponent<Rigidbody>();
    cart.AddComponent<ContactLog>().lines = &lines;
    GameObject& wheel = Make("Wheel", &cart);
    wheel.transform().SetLocalPosition({0, -0.5f, 0});
    wheel.AddComponent<SphereCollider>().SetRadius(0.25f);
    wheel.AddComponent<ContactLog>().lines = &lines;
    RunSeconds(2.0f);
    // The ground is told of the wheel, whose collider it touched, and not of the cart. The cart
    // hears of the same contact after the wheel does.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Ground collision Wheel", "Wheel collision Ground", "Cart collision Ground"}));
    EXPECT_NEAR(cart.transform().position().y, 0.75f, 0.05f) << "resting on its wheel";
}

} // namespace
} // namespace kindling::test

namespace kindling::test {
namespace {

// There is no ground here, so both bodies fall freely side by side. If the child took on its
// parent's movement as well as its own, it would drop about 9.8 m instead of 4.9.
TEST_F(Bodies, NestedBodiesKeepTheirOwnPosesWhateverOrderTheyCameIn) {
    GameObject& pelvis = Make("Pelvis");
    pelvis.transform().SetPosition({0, 10, 0});
    GameObject& thigh = Make("Thigh", &pelvis);
    thigh.transform().SetLocalPosition({3, 0, 0});
    thigh.AddComponent<SphereCollider>();
    auto& thighBody = thigh.AddComponent<Rigidbody>(); // the child's body comes first
    pelvis.AddComponent<SphereCollider>();
    pelvis.AddComponent<Rigidbody>();
    RunSeconds(1.0f);
    EXPECT_NEAR(thigh.transform().position().y, pelvis.transform().position().y, 1e-3f);
    EXPECT_NEAR(thigh.transform().position().y, 10.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(thighBody.position().y, thigh.transform().position().y, 1e-4f);
}

} // namespace
} // namespace kindling::test

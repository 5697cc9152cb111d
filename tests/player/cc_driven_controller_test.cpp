// The movement controller: walking, running, crouching, jumping, sliding, steps, walls, ceilings and ladders.

#include "body_fixture.h"
#include "platform/engine/transform.h"
#include "platform/math/mathf.h"
#include "player/root_height_handler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kindling::test {
namespace {

// Each test starts with a fresh ground, capsule and controller, after the ten frames run by
// BodyTest's constructor. The expected numbers count 60 frames to the second.
class MovementTest : public BodyTest {};

TEST_F(MovementTest, WalksUpToItsSpeedAndSlowsDownAtTheDampingRate) {
    ASSERT_TRUE(player.IsGrounded.Get());
    // The feet may rest slightly above the ground, by up to the capsule's skin width, but not
    // below it.
    EXPECT_GE(position().y, 0.0f);
    EXPECT_LE(position().y, capsule.skinWidth() + 1e-3f);
    player.MovementInput.Set({0, 1});
    RunFrames(1);
    EXPECT_NEAR(horizontalSpeed(), 4.0f * 5.0f / 60.0f, 1e-3f) << "5 x frame time of the difference";
    // Speed closes a fixed share of the gap to its target each frame: 5/60 of it. The first frame
    // gives 4 * 5/60 = 0.333, the second adds (4 - 0.333) * 5/60 = 0.306. The loop repeats this
    // step for 30 frames and must match the controller.
    float expected = 4.0f * 5.0f / 60.0f;
    for (int i = 0; i < 30; ++i) {
        RunFrames(1);
        expected += (4.0f - expected) * 5.0f / 60.0f;
    }
    EXPECT_NEAR(horizontalSpeed(), expected, 1e-3f);
    RunFrames(180);
    EXPECT_NEAR(horizontalSpeed(), 4.0f, 0.01f);
    EXPECT_NEAR(player.Velocity.Get().z, 4.0f, 0.05f) << "the capsule really moves forward";
    EXPECT_TRUE(player.Walk.Active);
    EXPECT_EQ(body.CurrentVelocity().y, -1.0f) << "the anti-bump push keeps it on the ground";

    // A diagonal input gets the sideways speed 3.5, not the forward speed 4. DesiredSpeed is the
    // target, not the speed reached, so one frame is enough to read it.
    const std::pair<Vector2, float> speeds[] = {{{1, 0}, 3.5f}, {{0.7f, 0.7f}, 3.5f}, {{0, -1}, 3.0f}};
    for (const auto& [input, speed] : speeds) {
        player.MovementInput.Set(input);
        RunFrames(1);
        EXPECT_EQ(body.DesiredSpeed(), speed) << input.ToString();
    }

    player.MovementInput.Set(Vector2::zero());
    const float before = horizontalSpeed();
    RunFrames(1);
    // Without input the rate is 8 instead of 5, so one frame takes off 8/60, about 13 percent of
    // the speed.
    EXPECT_NEAR(horizontalSpeed(), before * (1.0f - 8.0f / 60.0f), 0.02f);
    RunFrames(120);
    EXPECT_LT(horizontalSpeed(), 1e-3f);
    EXPECT_FALSE(player.Walk.Active);
    EXPECT_FALSE(std::isnan(body.DesiredVelocity().x)) << "a body at rest normalises its zero velocity to zero";
}

TEST_F(MovementTest, RunningIsFasterDrainsStaminaAndStopsAtZeroOrBackward) {
    player.MovementInput.Set({0, 1});
    // The run needs forward input, so the input is set and given a frame before the start is
    // tried.
    RunFrames(1);
    ASSERT_TRUE(player.Run.TryStart());
    RunFrames(240);
    EXPECT_NEAR(horizontalSpeed(), 7.2f, 0.02f);
    EXPECT_FALSE(player.Walk.Active) << "running is not walking";
    EXPECT_LT(player.Stamina.Get(), 100.0f);

    // Close to empty, so the run has to end by itself within a second. The loop stops as soon as
    // it does.
    player.Stamina.Set(0.5f);
    for (int i = 0; i < 60 && player.Run.Active; ++i) {
        RunFrames(1);
    }
    EXPECT_FALSE(player.Run.Active);
    EXPECT_EQ(player.Stamina.Get(), 0.0f);
    EXPECT_FALSE(player.Run.TryStart()) << "no stamina";

    // Stamina is refilled so that the backward input is the one reason left for the run to end.
    player.Stamina.Set(100.0f);
    ASSERT_TRUE(player.Run.TryStart());
    player.MovementInput.Set({0, -1});
    RunFrames(1);
    EXPECT_FALSE(player.Run.Active) << "a backward input ends the run";
    EXPECT_FALSE(player.Run.TryStart()) << "it needs forward input";

    player.MovementInput.Set({0, 1});
    // This tryer always agrees, which lets Aim start here. Input and stamina would both allow a
    // run, so the refusal comes from aiming.
    player.Aim.AddStartTryer(Unowned([] { return true; }));
    ASSERT_TRUE(player.Aim.TryStart());
    EXPECT_FALSE(player.Run.TryStart()) << "not while aiming";
}

TEST_F(MovementTest, AJumpCostsStaminaRisesAtItsSpeedAndLandsWithLand) {
    std::vector<float> landed;
    player.Land.AddListener(Unowned([&landed](const float& speed) { landed.push_back(speed); }));
    // 4 is too little for a jump; 6 is enough and is used up to zero.
    player.Stamina.Set(4.0f);
    EXPECT_FALSE(player.Jump.TryStart());
    player.Stamina.Set(6.0f);
    ASSERT_TRUE(player.Jump.TryStart());
    EXPECT_EQ(player.Stamina.Get(), 0.0f);
    // The take-off speed for height h under gravity g is sqrt(2 * g * h). With g = 20 and h = 1
    // that is sqrt(40) = 6.3246.
    EXPECT_NEAR(body.CurrentVelocity().y, std::sqrt(2.0f * 20.0f * 1.0f), 1e-4f);
    EXPECT_NEAR(body.CalculateJumpSpeed(1.0f), 6.3246f, 1e-3f);

    float highest = 0.0f;
    int frames = 0;
    // The first two frames run whatever IsGrounded says, since the flag may still hold its value
    // from before the take-off. After that the loop ends at the landing, or at 120 frames if there
    // is none.
    for (; frames < 120 && (frames < 2 || !player.IsGrounded.Get()); ++frames) {
        RunFrames(1);
        highest = std::max(highest, position().y);
        EXPECT_TRUE(player.Jump.Active || player.IsGrounded.Get());
    }
    // Up and down again takes 2 * 6.3246 / 20 = 0.63 s.
    EXPECT_NEAR(frames / 60.0f, 0.63f, 0.05f);
    EXPECT_NEAR(highest, 1.0f, 0.12f);
    EXPECT_FALSE(player.Jump.Active);
    ASSERT_EQ(landed.size(), 1u);
    // The body lands at the height it left, so it arrives with about its take-off speed.
    EXPECT_NEAR(landed[0], 6.3f, 0.35f);
}

TEST_F(MovementTest, WalkingOffALedgeFallsFromAVerticalSpeedOfZero) {
    // The ground is 60 wide around the origin, so its edge is at z = 30, half a unit ahead.
    playerObject.transform().SetPosition({0, 0, 29.5f});
    RunFrames(5);
    player.MovementInput.Set({0, 1});
    bool checked = false;
    for (int i = 0; i < 120 && !checked; ++i) {
        RunFrames(1);
        if (!player.IsGrounded.Get()) {
            // The first frame in the air has one frame of gravity: 0 - 20/60 = -0.333. Had the
            // push of -1 been carried along, it would read -1.333.
            EXPECT_NEAR(body.CurrentVelocity().y, -20.0f / 60.0f, 1e-4f) << "not the -1 push of the ground";
            checked = true;
        }
    }
    // Fails if the body never left the ground, in which case the check inside the loop would not
    // have run at all.
    EXPECT_TRUE(checked);
    EXPECT_FALSE(player.Walk.Active);
}

TEST_F(MovementTest, ClimbsAStepButAWallStopsItAndIsNoSlope) {
    Box("Step", {0, 0.125f, 3}, {4, 0.25f, 2});
    Box("Wall", {0, 1.5f, 8}, {4, 3, 0.5f});
    player.MovementInput.Set({0, 1});
    RunFrames(90);
    EXPECT_GE(position().y, 0.245f) << "up the step";
    EXPECT_LE(position().y, 0.25f + capsule.skinWidth() + 0.01f);
    RunFrames(180);
    // The wall's front face is at 8 - 0.25 = 7.75. The capsule's centre stops one radius and one
    // skin width before it.
    EXPECT_NEAR(position().z, 8.0f - 0.25f - capsule.radius() - capsule.skinWidth(), 0.05f) << "against the wall";
    EXPECT_LT(std::fabs(player.Velocity.Get().z), 0.1f);
    // The wall is touched as well, and its normal is horizontal. Were it taken for the ground, the
    // angle here would be near 90 degrees and the body would start to slide.
    EXPECT_LT(Vector3::Angle(body.LastSurfaceNormal(), Vector3::up()), 0.01f) << "only what it stands on is ground";
    EXPECT_LT(body.SlideVelocity().magnitude(), 1e-4f);
    EXPECT_TRUE(player.IsGrounded.Get());
}

TEST_F(MovementTest, SlidesDownASlopeAboveTheLimitOnly) {
    struct Case {
        float degrees;
        bool slides;
    };
    // The two angles lie on either side of the slope limit.
    for (const Case c : {Case{20.0f, false}, Case{40.0f, true}}) {
        SCOPED_TRACE(c.degrees);
        const float a = c.degrees * Mathf::Deg2Rad;
        // The surface rises along +X, so its normal leans towards -X: at 40 degrees it is (-0.643,
        // 0.766, 0). The box is 1 thick, so placing its centre half a unit back along the normal
        // brings its top surface through the chosen point.
        const Vector3 normal{-std::sin(a), std::cos(a), 0};
        // A ramp rising along +X, its top surface passing through (0, 0, 10).
        BoxCollider& ramp = Box("Ramp", Vector3(0, 0, 10) - normal * 0.5f, {30, 1, 6}, false,
                                Quaternion::FromToRotation(Vector3::up(), normal));
        // At x = 3 the surface is 3 * tan(a) high, about 1.09 at 20 degrees and 2.52 at 40. The
        // body is dropped from 0.3 above that and gets 30 frames to settle before the start is
        // measured.
        playerObject.transform().SetPosition({3, 3 * std::tan(a) + 0.3f, 10});
        RunFrames(30);
        const Vector3 start = position();
        float slide = 0.0f;
        for (int i = 0; i < 60; ++i) {
            RunFrames(1);
            // The largest value is kept, because the slide may be over by the last frame.
            slide = std::max(slide, body.SlideVelocity().magnitude());
        }
        if (c.slides) {
            EXPECT_LT(position().x, start.x - 1.0f) << "down the slope";
            EXPECT_GT(slide, 1.0f) << "gathering 15 a second along (normal + down)";
        } else {
            EXPECT_NEAR(position().x, start.x, 0.1f);
            EXPECT_LT(slide, 0.01f);
        }
        // The next case builds its ramp at the same place, so this one has to be gone first.
        engine().Destroy(ramp.gameObject());
        RunFrames(1);
    }
}

TEST_F(MovementTest, CrouchingLowersTheCapsuleAndALowCeilingKeepsItDown) {
    RunFrames(30); // the first toggle needs the crouch duration since the start
    ASSERT_TRUE(player.Crouch.TryStart());
    EXPECT_FALSE(player.Crouch.TryStop()) << "too soon after the toggle";
    RunFrames(30);
    EXPECT_NEAR(capsule.height(), 1.0f, 1e-4f);
    // The centre stays at half the height, so the capsule shrinks from the top and its feet keep
    // their place.
    EXPECT_NEAR(capsule.center().y, 0.5f, 1e-4f);
    player.MovementInput.Set({0, 1});
    RunFrames(120);
    EXPECT_NEAR(body.DesiredSpeed(), 2.8f, 1e-4f);
    EXPECT_FALSE(player.Run.TryStart()) << "not while crouched";
    player.MovementInput.Set(Vector2::zero());
    RunFrames(60);

    // Both undersides are lower than the standing 2 m and higher than the crouched 1 m. The second
    // leaves 0.15 above the crouched capsule, so the test for headroom must also notice a roof
    // this close.
    for (const float ceiling : {1.6f, 1.15f}) {
        SCOPED_TRACE(ceiling);
        const Vector3 at = position();
        // Half the roof's thickness is added so that its underside, not its centre, lies at the
        // given height. It is placed over the spot the player has walked to.
        BoxCollider& roof = Box("Roof", {at.x, ceiling + 0.25f, at.z}, {3, 0.5f, 3});
        RunFrames(1);
        EXPECT_FALSE(player.Crouch.TryStop()) << "no room to stand";
        EXPECT_TRUE(player.Crouch.Active);
        engine().Destroy(roof.gameObject());
        RunFrames(1);
    }
    ASSERT_TRUE(player.Crouch.TryStop());
    RunFrames(30);
    EXPECT_NEAR(capsule.height(), 2.0f, 1e-4f);
}

TEST_F(MovementTest, ClimbsALadderAndForgetsExactlyTheLadderItLeaves) {
    // Two ladder triggers facing +Z (into the wall behind them); the player stands in the first.
    auto ladder = [this](const char* name, Vector3 at) -> BoxCollider& {
        BoxCollider& box = Box(name, at, {1.5f, 6, 1.5f}, true);
        // A ladder here is a trigger box with this tag. The body passes through it, and entering
        // or leaving it changes NearLadders.
        box.gameObject().SetTag("Ladder");
        return box;
    };
    BoxCollider& first = ladder("Ladder A", {0, 3, 0.5f});
    RunFrames(2);
    ASSERT_EQ(player.NearLadders.size(), 1u);
    // This box begins at z = 0.25, and the capsule's radius of 0.4 reaches into it, so the player
    // touches both ladders at once.
    BoxCollider& second = ladder("Ladder B", {0, 3, 1.0f});
    RunFrames(2);
    ASSERT_EQ(player.NearLadders.size(), 2u);

    player.LookDirection.Set(Vector3::forward());
    player.MovementInput.Set({0, 1});
    const float startY = position().y;
    RunFrames(120);
    EXPECT_GT(position().y, startY + 1.0f) << "looking at the ladder and pushing forward climbs";
    EXPECT_FALSE(player.Walk.Active);
    EXPECT_FALSE(player.Crouch.TryStart()) << "no crouching on a ladder";

    // Jumping off pushes away from the ladder.
    player.MovementInput.Set(Vector2::zero());
    ASSERT_TRUE(player.Jump.TryStart());
    // The ladders face +Z, so the push away from them is towards -Z.
    EXPECT_LT(body.CurrentVelocity().z, -4.0f);
    // Ends the jump by hand, so the checks below deal with ladders alone.
    player.Jump.ForceStop();

    first.gameObject().SetActive(false);
    RunFrames(1);
    ASSERT_EQ(player.NearLadders.size(), 1u) << "the ladder switched off is forgotten";
    // Compares identity, not just the count: the entry left must be the ladder that is still
    // active.
    EXPECT_EQ(player.NearLadders.front().get(), &second.transform());
    engine().Destroy(second.gameObject());
    RunFrames(1);
    EXPECT_TRUE(player.NearLadders.empty());
    // With no ladder left, gravity takes over again. -1 would mean that the ground was not reached
    // within 600 frames.
    EXPECT_NE(RunUntilGrounded(), -1) << "and it falls back to the ground";
}

TEST_F(MovementTest, LeavingOneOfTwoLaddersKeepsTheOther) {
    auto ladder = [this](const char* name, Vector3 at) -> BoxCollider& {
        BoxCollider& box = Box(name, at, {1, 4, 1}, true);
        box.gameObject().SetTag("Ladder");
        return box;
    };
    BoxCollider& first = ladder("Ladder A", {0, 2, 0});
    RunFrames(2);
    BoxCollider& second = ladder("Ladder B", {0, 2, 0});
    RunFrames(2);
    ASSERT_EQ(player.NearLadders.size(), 2u);
    // Removing the oldest entry on any exit would leave Ladder B in the list, and the check for
    // the first ladder would fail.
    second.transform().SetPosition({20, 2, 0}); // the later ladder moves away: its exit comes first
    RunFrames(2);
    ASSERT_EQ(player.NearLadders.size(), 1u);
    EXPECT_EQ(player.NearLadders.front().get(), &first.transform());
}

TEST_F(MovementTest, TheViewSinksWhileCrouchingAndRisesAfter) {
    GameObject& view = Make("View", &playerObject);
    view.transform().SetLocalPosition({0, 1.7f, 0});
    auto& root = view.AddComponent<RootHeightHandler>();
    RunFrames(30);
    ASSERT_TRUE(player.Crouch.TryStart());
    // A tenth of a second is too short to finish the movement, so the view must be strictly
    // between 1.7 and 0.7. A view that jumped straight to its goal would fail.
    RunFrames(6);
    EXPECT_LT(view.transform().localPosition().y, 1.6f) << "on its way down";
    EXPECT_GT(view.transform().localPosition().y, 0.7f);
    RunFrames(30);
    EXPECT_EQ(root.CurrentOffsetOnY(), -1.0f);
    EXPECT_NEAR(view.transform().localPosition().y, 0.7f, 1e-5f);
    ASSERT_TRUE(player.Crouch.TryStop());
    RunFrames(30);
    // Compared exactly: the way back must end on the original position, with no rounding left over
    // from the movement.
    EXPECT_EQ(view.transform().localPosition(), Vector3(0, 1.7f, 0));
}

TEST_F(MovementTest, SleepStopsTheBody) {
    player.MovementInput.Set({0, 1});
    RunFrames(60);
    // No frame runs between start and stop, so the velocity has to be cleared by the start or stop
    // of sleep itself and not by damping.
    player.Sleep.ForceStart();
    player.Sleep.ForceStop();
    EXPECT_EQ(body.CurrentVelocity(), Vector3::zero());
}

TEST_F(MovementTest, ASecondControllerDestroysItsObject) {
    // A Ref turns false once its object is destroyed, which is what the test asks for; a plain
    // reference could not be checked afterwards. The first controller must stay the instance.
    Ref<GameObject> other = &Make("Other");
    other->AddComponent<CCDrivenController>();
    RunFrames(1);
    EXPECT_FALSE(other);
    EXPECT_EQ(CCDrivenController::Instance(), &body);
}

} // namespace
} // namespace kindling::test

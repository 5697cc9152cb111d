/*
 * Checks rotations and scalar helpers against cases simple enough to work out by hand. Rotations
 * are mostly judged by where they send a vector or by the angle between two of them, because
 * different Euler angles or quaternions can stand for the same turn. The scalar test covers
 * wrapping, clamping, rounding and smoothing at their edges.
 */
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"

#include <gtest/gtest.h>

namespace kindling {
namespace {

// The tolerance applies to each component separately, not to the distance between the vectors.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString() << " vs " << expected.ToString();
}

TEST(Rotation, KnownRotationsInTheLeftHandedFrame) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    } cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()}, // yaw right turns forward to the right
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()}, // pitch down
        {{-90, 0, 0}, Vector3::forward(), Vector3::up()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()}, // roll
        {{0, 0, 90}, Vector3::up(), Vector3::left()},
        {{0, 180, 0}, Vector3{1, 2, 3}, Vector3{-1, 2, -3}},
        // Z first, then X, then Y: roll right→up, pitch up→(0,0,1)... then yaw forward→right.
        {{90, 90, 90}, Vector3::right(), Vector3::right()},
    };
    for (const Case& c : cases) {
        ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
    }
}

TEST(Rotation, EulerAnglesRoundTrip) {
    const Vector3 angles[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 5}, {80, 270, 180}, {300, 10, 359}, {89, 1, 2}};
    for (Vector3 e : angles) {
        const Quaternion q = Quaternion::Euler(e);
        const Vector3 back = q.eulerAngles();
        // Compares the rotations and not the angles, since two sets of angles can mean one turn:
        // (80, 270, 180) is the same rotation as (100, 90, 0).
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(back), q), 0.01f) << e.ToString() << " -> " << back.ToString();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    // Away from the poles the angles themselves come back.
    ExpectNear(Quaternion::Euler(10, 20, 30).eulerAngles(), {10, 20, 30}, 1e-3f);
    // At the pole the roll folds into the yaw and the rotation is kept.
    const Quaternion pole = Quaternion::Euler(90, 30, 20);
    EXPECT_LT(Quaternion::Angle(Quaternion::Euler(pole.eulerAngles()), pole), 0.05f);
}

TEST(Rotation, LookRotationAndFromTo) {
    ExpectNear(Quaternion::LookRotation(Vector3::right()) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::LookRotation(Vector3::right()) * Vector3::up(), Vector3::up());
    // Looking straight up leaves the up direction no say in the roll, so just the forward
    // direction is checked.
    ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());
    // A zero direction has nothing to look at and gives the identity.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    ExpectNear(Quaternion::FromToRotation(Vector3::up(), Vector3::forward()) * Vector3::up(), Vector3::forward());
    // For opposite directions any axis across them makes a valid half turn, so the test checks
    // where the vector ends and not which axis was taken.
    ExpectNear(Quaternion::FromToRotation(Vector3::up(), Vector3::down()) * Vector3::up(), Vector3::down());
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    const Quaternion half = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(half.eulerAngles().y, 45.0f, 1e-3f);
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 30.0f).eulerAngles().y >
                  29.99f,
              true);
}

TEST(Mathf, HelpersFollowTheCommonEngine) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    // Lerp holds the factor of 2 at 1 and stops at 10; the unclamped form goes on to 0 + 10 * 2 =
    // 20.
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    // One unit is left and the step is 3, so it lands exactly on the target instead of passing it.
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    // Negative input wraps upward: -1 + 360 = 359. Above the range, 725 - 2 * 360 = 5.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 360.0f), 359.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(725.0f, 360.0f), 5.0f);
    // The value climbs from 0 to 2 and then falls again, so at 3 it is back down to 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    // The short way from 350 to 10 passes through 0 and is +20; the reverse is -20. An exact half
    // turn comes out as +180, not -180.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // Zero counts as positive, so callers do not get a 0 factor for it.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2) << "rounds half to even";
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);

    // SmoothDamp keeps its speed in this variable between calls, so it has to outlive the loop
    // body. The 600 steps make 10 seconds, many times the 0.3 smoothing time.
    float velocity = 0.0f;
    float x = 0.0f;
    for (int i = 0; i < 600; ++i) {
        x = Mathf::SmoothDamp(x, 10.0f, velocity, 0.3f, 1.0f / 60.0f);
        EXPECT_LE(x, 10.0f) << "never overshoots";
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
}

} // namespace
} // namespace kindling

/*
 * Checks the small value types of the maths library against results worked out by hand: curve
 * evaluation and key insertion, number and vector printing, and vector helpers. The cases lean on
 * the edges, such as times outside a curve, negative zero and vectors too short to normalise.
 */
#include "platform/math/animation_curve.h"
#include "platform/math/color.h"
#include "platform/math/text.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kindling {
namespace {

TEST(Curve, HermiteSegmentsAndClampedEnds) {
    const AnimationCurve linear = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f);
    // The line runs from (0, 0) to (2, 4), so time 1 gives 2. Times before the first key or after
    // the last hold that key's value: -1 gives 0 and 5 gives 4.
    EXPECT_FLOAT_EQ(linear.Evaluate(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(5.0f), 4.0f);

    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    // With flat tangents the Hermite segment is 3t² - 2t³, which is 0.028 at 0.1.
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f) << "flat tangents ease in";

    // The infinite tangent leaving the first key turns the segment into a step: it holds 1 at time
    // 0.9 instead of heading for 5.
    const AnimationCurve step({{0.0f, 1.0f, 0.0f, std::numeric_limits<float>::infinity()}, {1.0f, 5.0f, 0.0f, 0.0f}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.9f), 1.0f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);

    AnimationCurve added;
    // AddKey returns the index the key landed on. Keys are kept in time order, so the key at 0
    // goes in front of the one at 1 and also gets index 0; a second key at time 1 is refused with
    // -1.
    EXPECT_EQ(added.AddKey({1.0f, 1.0f}), 0);
    EXPECT_EQ(added.AddKey({0.0f, 0.0f}), 0);
    EXPECT_EQ(added.AddKey({1.0f, 9.0f}), -1);
}

TEST(Text, FloatsAndVectorsPrintLocaleFree) {
    EXPECT_EQ(FormatFloat(0.1f), "0.1");
    EXPECT_EQ(FormatFloat(18.75f), "18.75");
    EXPECT_EQ(FormatFloat(2.0f), "2");
    EXPECT_EQ(FormatFloat(-0.0f), "-0");
    EXPECT_EQ(FormatFloat(std::nanf("")), "NaN");
    EXPECT_EQ(FormatFloat(-std::numeric_limits<float>::infinity()), "-Infinity");
    EXPECT_EQ((Vector3{1.0f, -2.345f, 0.0f}).ToString(), "(1.00, -2.35, 0.00)");
    // A value that rounds to zero loses its minus sign here, whereas FormatFloat above keeps the
    // sign of -0.
    EXPECT_EQ((Vector3{-0.001f, 0.0f, 0.0f}).ToString(), "(0.00, 0.00, 0.00)");
    EXPECT_EQ((Vector2{0.5f, 3.0f}).ToString(), "(0.50, 3.00)");
    EXPECT_EQ(Color::red().ToString(), "RGBA(1.000, 0.000, 0.000, 1.000)");
}

TEST(Vectors, HelpersAndExactEquality) {
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ((Vector3{3, 4, 0}).magnitude(), 5.0f);
    // A vector this short counts as having no direction and gives zero rather than a unit vector.
    EXPECT_EQ((Vector3{1e-6f, 0, 0}).normalized(), Vector3::zero());
    // The two differ by about 1e-7, which a comparison with a tolerance would call equal.
    EXPECT_NE((Vector3{0.1f, 0, 0}), (Vector3{0.1000001f, 0, 0}));
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f);
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), {10, 0, 0}, 4.0f), (Vector3{4, 0, 0}));
    EXPECT_EQ(Vector3::ProjectOnPlane({1, 1, 0}, Vector3::up()), (Vector3{1, 0, 0}));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 10, 0}, 2.0f), (Vector3{0, 2, 0}));
    EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::up()), (Vector3{1, 1, 0}));
}

} // namespace
} // namespace kindling

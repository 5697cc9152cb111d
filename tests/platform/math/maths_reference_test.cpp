// The engine's single-precision maths against the same quantities worked out here in double precision, each over
// 10,000 seeded random cases, with the cases near the edges (poles, nearly equal and nearly opposite directions,
// values just below a multiple) drawn on purpose.

#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace kindling {
namespace {

constexpr int kCases = 10000;
constexpr double kPi = 3.14159265358979323846;

struct DVec {
    double x, y, z;
};
struct DQuat {
    double x, y, z, w;
};

DVec D(Vector3 v) {
    return {v.x, v.y, v.z};
}
DQuat D(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
double Dot(DVec a, DVec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
DVec Cross(DVec a, DVec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(DVec v) {
    return std::sqrt(Dot(v, v));
}
DVec Unit(DVec v) {
    const double l = Length(v);
    return {v.x / l, v.y / l, v.z / l};
}
DQuat Unit(DQuat q) {
    const double l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / l, q.y / l, q.z / l, q.w / l};
}
DQuat Mul(DQuat a, DQuat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
/// v rotated by the unit quaternion q: q v q⁻¹.
DVec Rotate(DQuat q, DVec v) {
    const DQuat r = Mul(Mul(q, {v.x, v.y, v.z, 0.0}), {-q.x, -q.y, -q.z, q.w});
    return {r.x, r.y, r.z};
}
/// Radians between two rotations given as quaternions of any length.
double RotationAngle(DQuat a, DQuat b) {
    const DQuat d = Mul({-a.x, -a.y, -a.z, a.w}, b);
    return 2.0 * std::atan2(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), std::fabs(d.w));
}
double VectorAngle(DVec a, DVec b) {
    return std::atan2(Length(Cross(a, b)), Dot(a, b));
}
/// Z, then X, then Y, in degrees: the engine's Euler order.
DQuat EulerD(double x, double y, double z) {
    const double r = kPi / 360.0;
    const DQuat qx{std::sin(x * r), 0, 0, std::cos(x * r)};
    const DQuat qy{0, std::sin(y * r), 0, std::cos(y * r)};
    const DQuat qz{0, 0, std::sin(z * r), std::cos(z * r)};
    return Mul(Mul(qy, qx), qz);
}
DQuat AxisAngleD(DVec axis, double radians) {
    const DVec u = Unit(axis);
    const double s = std::sin(radians / 2.0);
    return {u.x * s, u.y * s, u.z * s, std::cos(radians / 2.0)};
}

class MathsReference : public ::testing::Test {
protected:
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_Random); }
    DVec Direction() {
        std::normal_distribution<double> n;
        return Unit(DVec{n(m_Random), n(m_Random), n(m_Random)});
    }
    /// A uniformly random rotation.
    DQuat Rotation() {
        std::normal_distribution<double> n;
        return Unit(DQuat{n(m_Random), n(m_Random), n(m_Random), n(m_Random)});
    }
    /// A direction at `radians` from `v`.
    DVec Turned(DVec v, double radians) { return Rotate(AxisAngleD(Cross(v, Direction()), radians), v); }
    /// Angles from 1e-6 rad to 1 rad, evenly over their logarithm, so the tiny ones get as many cases as the rest.
    double SmallAngle() { return std::pow(10.0, Uniform(-6.0, 0.0)); }

    std::mt19937_64 m_Random{20261224};
};

Quaternion F(DQuat q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}
Vector3 F(DVec v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

TEST_F(MathsReference, EulerAnglesGiveBackTheRotationUpToThePoles) {
    double worst = 0.0;
    for (int i = 0; i < kCases; ++i) {
        // A third of the cases within a degree of a pole, where the pitch nears ±90.
        const DQuat q = i % 3 != 0 ? Rotation()
                                   : EulerD((i % 2 ? 90.0 : -90.0) - Uniform(-1.0, 1.0), Uniform(-180.0, 180.0),
                                            Uniform(-180.0, 180.0));
        const Quaternion input = F(q);
        const Vector3 e = input.eulerAngles();
        ASSERT_TRUE(e.x >= 0.0f && e.x < 360.0f && e.y >= 0.0f && e.y < 360.0f && e.z >= 0.0f && e.z < 360.0f)
            << e.ToString();
        const double error = RotationAngle(D(input), EulerD(e.x, e.y, e.z));
        worst = std::max(worst, error);
        ASSERT_LT(error, 1e-5) << "case " << i << ": " << input.ToString() << " gave " << e.ToString();
    }
    RecordProperty("worst_radians", std::to_string(worst));

    // Half a degree from the pole the pitch, yaw and roll come back as they were given.
    const Vector3 e = Quaternion::Euler(89.5f, 30.0f, 20.0f).eulerAngles();
    EXPECT_NEAR(e.x, 89.5f, 1e-3f);
    EXPECT_NEAR(e.y, 30.0f, 1e-2f);
    EXPECT_NEAR(e.z, 20.0f, 1e-2f);
    // At the pole itself only the sum of yaw and roll is defined; it goes to the yaw.
    const Vector3 pole = Quaternion::Euler(90.0f, 30.0f, 20.0f).eulerAngles();
    EXPECT_LT(RotationAngle(D(Quaternion::Euler(pole)), EulerD(90.0, 30.0, 20.0)), 1e-5);
}

TEST_F(MathsReference, EulerBuildsTheRotationOfItsAngles) {
    for (int i = 0; i < kCases; ++i) {
        const double x = Uniform(-360.0, 360.0), y = Uniform(-360.0, 360.0), z = Uniform(-360.0, 360.0);
        const Quaternion q = Quaternion::Euler(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
        ASSERT_LT(RotationAngle(D(q), EulerD(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z))),
                  1e-5)
            << x << " " << y << " " << z;
    }
}

TEST_F(MathsReference, FromToRotationTurnsOneDirectionOntoTheOtherHoweverCloseOrOpposite) {
    for (int i = 0; i < kCases; ++i) {
        const DVec a = Direction();
        const int kind = i % 3;
        const DVec b = kind == 0 ? Direction() : kind == 1 ? Turned(a, SmallAngle()) : Turned(a, kPi - SmallAngle());
        const Vector3 from = F(a) * static_cast<float>(Uniform(0.1, 10.0));
        const Vector3 to = F(b);
        const Quaternion q = Quaternion::FromToRotation(from, to);
        const DQuat dq = Unit(D(q));
        ASSERT_LT(VectorAngle(Rotate(dq, Unit(D(from))), Unit(D(to))), 1e-5)
            << "case " << i << ": " << from.ToString() << " to " << to.ToString() << " gave " << q.ToString();
        // The shortest turn: about an axis across both, by the angle between them.
        ASSERT_NEAR(RotationAngle({0, 0, 0, 1}, dq), VectorAngle(D(from), D(to)), 1e-5) << "case " << i;
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::up(), Vector3::up()), Quaternion::identity());
}

TEST_F(MathsReference, AngleIsTheTurnBetweenTwoRotationsDownToTheSmallest) {
    for (int i = 0; i < kCases; ++i) {
        const DQuat a = Rotation();
        const DQuat b = i % 2 ? Rotation() : Mul(a, AxisAngleD(Direction(), SmallAngle()));
        const Quaternion fa = F(a), fb = F(b);
        const double expected = RotationAngle(D(fa), D(fb)) * 180.0 / kPi;
        ASSERT_NEAR(Quaternion::Angle(fa, fb), expected, 1e-4 + 1e-5 * expected)
            << "case " << i << ": " << fa.ToString() << " and " << fb.ToString();
    }
    // A rotation that is not a number equals nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(Quaternion::Angle(Quaternion{nan, 0, 0, 1}, Quaternion::identity())));
    EXPECT_TRUE(std::isnan(Quaternion::Angle(Quaternion::identity(), Quaternion{0, 0, 0, nan})));
}

TEST_F(MathsReference, RotateTowardsStepsEvenInsideATenthOfADegree) {
    for (int i = 0; i < kCases; ++i) {
        const DQuat a = Rotation();
        const double degrees = SmallAngle() * 0.2 * 180.0 / kPi; // up to about 11 degrees, down to 1e-5
        const Quaternion from = F(a);
        const Quaternion to = F(Mul(a, AxisAngleD(Direction(), degrees * kPi / 180.0)));
        const double between = RotationAngle(D(from), D(to)) * 180.0 / kPi;
        const float step = static_cast<float>(between * Uniform(0.1, 0.9));
        const Quaternion moved = Quaternion::RotateTowards(from, to, step);
        // It moves by the step, toward the target: the rest of the way is what remains.
        ASSERT_NEAR(RotationAngle(D(from), D(moved)) * 180.0 / kPi, step, 1e-4 + 1e-4 * step) << "case " << i;
        ASSERT_NEAR(RotationAngle(D(moved), D(to)) * 180.0 / kPi, between - step, 1e-4 + 1e-4 * step) << "case " << i;
    }
}

TEST_F(MathsReference, RepeatStaysWithinZeroAndItsLength) {
    for (int i = 0; i < kCases; ++i) {
        const float length = static_cast<float>(Uniform(0.01, 100.0));
        // Half the cases a hair below or above a multiple of the length.
        const float t =
            i % 2 ? static_cast<float>(Uniform(-1e4, 1e4))
                  : static_cast<float>(std::round(Uniform(-100.0, 100.0)) * length + Uniform(-1e-6, 1e-6) * length);
        const float r = Mathf::Repeat(t, length);
        ASSERT_GE(r, 0.0f) << t << " " << length;
        ASSERT_LT(r, length) << t << " " << length;
        // Within rounding of t's own size from the wrapped value worked out in double.
        const double wrapped =
            static_cast<double>(t) - std::floor(static_cast<double>(t) / static_cast<double>(length)) * length;
        const double distance = std::fabs(r - wrapped);
        const double scale = std::max({1.0, std::fabs(double(t)), double(length)});
        ASSERT_LT(std::min(distance, std::fabs(distance - length)), 4.0 * std::numeric_limits<float>::epsilon() * scale)
            << t << " " << length;
    }
    EXPECT_LT(Mathf::Repeat(-1e-8f, 1.0f), 1.0f);
    EXPECT_EQ(Mathf::Repeat(3.0f, 1.5f), 0.0f);
    EXPECT_EQ(Mathf::Repeat(-0.5f, 2.0f), 1.5f);
}

} // namespace
} // namespace kindling

#include "platform/noise/perlin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kindling {
namespace {

TEST(Perlin, StaysInRangeIsSmoothAndRepeats) {
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 200; ++j) {
            const float x = -50.0f + i * 0.37f;
            const float y = -20.0f + j * 0.41f;
            const float n = Perlin::Noise(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            lowest = std::fmin(lowest, n);
            highest = std::fmax(highest, n);
            // A step of a hundredth moves the value only a little: the flicker of a torch has no jumps.
            ASSERT_LT(std::fabs(Perlin::Noise(x + 0.01f, y) - n), 0.05f) << x << ", " << y;
            ASSERT_NEAR(Perlin::Noise(x + 256.0f, y), n, 1e-3f);
        }
    }
    EXPECT_LT(lowest, 0.25f);
    EXPECT_GT(highest, 0.75f);
    EXPECT_EQ(Perlin::Noise(3.0f, -7.0f), 0.5f);
    EXPECT_NE(Perlin::Noise(3.3f, 0.7f), Perlin::Noise(0.7f, 3.3f));
    EXPECT_EQ(Perlin::Noise(NAN, 1.0f), 0.5f);
    const float far = Perlin::Noise(3.0e9f, 1.5f);
    EXPECT_GE(far, 0.0f);
    EXPECT_LE(far, 1.0f);
}

} // namespace
} // namespace kindling

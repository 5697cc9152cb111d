/*
 * Computes gradient noise from a table shuffled at compile time. Noise finds the lattice cell of
 * the point, picks a gradient for each of its four corners through the table, blends their values
 * with eased weights and maps the result to 0..1. No state changes, so equal input gives equal
 * output.
 */
#include "platform/noise/perlin.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kindling {

namespace {

// A fixed shuffle of 0..255, doubled so that lookups of i + 1 need no wrap.
constexpr std::array<uint8_t, 512> MakePermutation() {
    std::array<uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) {
        p[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    }
    // Must not be zero, or the shifts below would yield zero for ever. Another value reshuffles
    // the table and so changes the noise everywhere.
    uint32_t state = 0x2545F491u;
    for (int i = 255; i > 0; --i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const auto j = static_cast<size_t>(state % static_cast<uint32_t>(i + 1));
        const uint8_t t = p[static_cast<size_t>(i)];
        p[static_cast<size_t>(i)] = p[j];
        p[j] = t;
    }
    std::array<uint8_t, 512> doubled{};
    for (size_t i = 0; i < 512; ++i) {
        doubled[i] = p[i & 255];
    }
    return doubled;
}

constexpr std::array<uint8_t, 512> kPermutation = MakePermutation();

float Fade(float t) {
    // The slope is zero at 0 and 1, so neighbouring cells join without a crease; Fade(0.5) is 0.5.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float Gradient(uint8_t hash, float x, float y) {
    switch (hash & 7) {
    case 0:
        return x + y;
    case 1:
        return -x + y;
    case 2:
        return x - y;
    case 3:
        return -x - y;
    case 4:
        return x;
    case 5:
        return -x;
    case 6:
        return y;
    default:
        return -y;
    }
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace

float Perlin::Noise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return 0.5f;
    }
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // Wrap in double: the cell index of a large coordinate does not fit an int.
    const auto xi = static_cast<size_t>(static_cast<int64_t>(std::fmod(static_cast<double>(fx), 256.0) + 256.0) & 255);
    // For fy = -3 the sum is 253; for 5 it is 261, which the mask brings back to 5.
    const auto yi = static_cast<size_t>(static_cast<int64_t>(std::fmod(static_cast<double>(fy), 256.0) + 256.0) & 255);
    const float dx = x - fx;
    const float dy = y - fy;
    const float u = Fade(dx);
    const float v = Fade(dy);

    // The largest index is 255 + 255 + 1 = 511, the last entry of the doubled table.
    const uint8_t aa = kPermutation[kPermutation[xi] + yi];
    const uint8_t ab = kPermutation[kPermutation[xi] + yi + 1];
    const uint8_t ba = kPermutation[kPermutation[xi + 1] + yi];
    const uint8_t bb = kPermutation[kPermutation[xi + 1] + yi + 1];

    const float n = Lerp(Lerp(Gradient(aa, dx, dy), Gradient(ba, dx - 1.0f, dy), u),
                         Lerp(Gradient(ab, dx, dy - 1.0f), Gradient(bb, dx - 1.0f, dy - 1.0f), u), v);
    const float value = (n + 1.0f) * 0.5f;
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

} // namespace kindling

/*
 * Turns one 128-bit xorshift state into the random numbers and shapes the game uses. Integers come
 * straight from NextUInt, floats go through Value, and the shape methods build on the float Range,
 * so they all advance one shared sequence. The same seed and the same order of calls therefore
 * give the same results. The static Random calls forward to the current engine's generator.
 */
#include "platform/engine/random.h"

#include "platform/engine/engine.h"
#include "platform/math/mathf.h"

#include <cmath>

namespace kindling {

void RandomGenerator::Seed(uint32_t seed) {
    // Spread the seed over the four words the way Mersenne Twister seeds its table, so nearby seeds diverge.
    m_State.x = seed;
    m_State.y = m_State.x * 1812433253u + 1u;
    m_State.z = m_State.y * 1812433253u + 1u;
    m_State.w = m_State.z * 1812433253u + 1u;
    // An all-zero state would produce zeros forever, so at least one word must be set.
    if ((m_State.x | m_State.y | m_State.z | m_State.w) == 0) {
        m_State.w = 1;
    }
}

uint32_t RandomGenerator::NextUInt() {
    ++m_Draws;
    // The oldest word is mixed into t and dropped, the others move down, and the new w is also the
    // output.
    uint32_t t = m_State.x ^ (m_State.x << 11);
    m_State.x = m_State.y;
    m_State.y = m_State.z;
    m_State.z = m_State.w;
    m_State.w = m_State.w ^ (m_State.w >> 19) ^ t ^ (t >> 8);
    return m_State.w;
}

float RandomGenerator::Value() {
    // 23 bits spread over [0, 1] inclusive.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

int RandomGenerator::Range(int min, int max) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (min == max) {
        return min;
    }
    if (max > min) {
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
        return static_cast<int>(min + static_cast<int64_t>(NextUInt() % span));
    }
    // Reversed bounds answer from (max, min]: the maximum is still the excluded end, so the range is mirrored.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(min) - max);
    // Range(5, 2) has span 3 and yields 5, 4 or 3.
    return static_cast<int>(min - static_cast<int64_t>(NextUInt() % span));
}

float RandomGenerator::Range(float min, float max) {
    const float t = Value();
    return min + (max - min) * t;
}

Vector3 RandomGenerator::OnUnitSphere() {
    const float z = Range(-1.0f, 1.0f);
    const float angle = Range(0.0f, 2.0f * Mathf::PI);
    const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 RandomGenerator::InsideUnitSphere() {
    // Volume grows with the cube of the radius: a draw of 0.125 gives 0.5, the radius that
    // encloses an eighth of the ball.
    const float radius = std::cbrt(Value());
    return OnUnitSphere() * radius;
}

Vector2 RandomGenerator::InsideUnitCircle() {
    const float angle = Range(0.0f, 2.0f * Mathf::PI);
    // Area grows with the square, so 0.25 maps to radius 0.5.
    const float radius = std::sqrt(Value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

Quaternion RandomGenerator::Rotation() {
    const Vector3 axis = OnUnitSphere();
    return Quaternion::AngleAxis(Range(0.0f, 360.0f), axis);
}

void Random::InitState(int seed) {
    Engine::Current().random().Seed(static_cast<uint32_t>(seed));
}
float Random::value() {
    return Engine::Current().random().Value();
}
int Random::Range(int min, int max) {
    return Engine::Current().random().Range(min, max);
}
float Random::Range(float min, float max) {
    return Engine::Current().random().Range(min, max);
}
Vector3 Random::insideUnitSphere() {
    return Engine::Current().random().InsideUnitSphere();
}
Vector3 Random::onUnitSphere() {
    return Engine::Current().random().OnUnitSphere();
}
Vector2 Random::insideUnitCircle() {
    return Engine::Current().random().InsideUnitCircle();
}
Quaternion Random::rotation() {
    return Engine::Current().random().Rotation();
}

} // namespace kindling

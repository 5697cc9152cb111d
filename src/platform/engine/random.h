#pragma once

#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

#include <cstdint>

namespace kindling {

/// The seeded generator behind every random draw of the game (xorshift128). One per engine.
class RandomGenerator {
public:
    explicit RandomGenerator(uint32_t seed = 0) { Seed(seed); }

    void Seed(uint32_t seed);
    uint32_t NextUInt();
    /// Uniform in [0, 1], both ends included.
    float Value();
    /// Integer in [min, max): the maximum is excluded; min when the range is empty.
    int Range(int min, int max);
    /// Float in [min, max]: both ends included.
    float Range(float min, float max);
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();
    Vector2 InsideUnitCircle();
    Quaternion Rotation();

    struct State {
        uint32_t x, y, z, w;
        bool operator==(const State&) const = default;
    };
    State state() const { return m_State; }
    void SetState(State s) { m_State = s; }
    /// The numbers drawn since construction (every draw takes one or more), so a run can show how much of the
    /// seed's sequence the game used.
    uint64_t draws() const { return m_Draws; }

private:
    State m_State{};
    uint64_t m_Draws = 0;
};

/// Static calls on the current engine's generator, for code that holds no engine.
struct Random {
    static void InitState(int seed);
    static float value();
    static int Range(int min, int max);
    static float Range(float min, float max);
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Vector2 insideUnitCircle();
    static Quaternion rotation();
};

} // namespace kindling

#pragma once

#include "platform/data/enum_name.h"

#include <span>

namespace kindling {

/// The kind of surface a collider is made of; selects its record in the surface database.
enum class SurfaceType : int { Default = 0, Grass = 1, Stone = 2, Flesh = 3, Metal = 4, Wood = 5 };

/// Which sound set of a surface plays.
enum class SoundType : int {
    Footstep = 0,
    BulletImpact = 1,
    Chop = 2,
    Hit = 3,
    Jump = 4,
    Land = 5,
    SpearPenetration = 6,
    ArrowPenetration = 7,
};

enum class FootType : int { Left = 0, Right = 1 };

inline std::span<const EnumName> EnumNamesOf(SurfaceType) {
    static constexpr EnumName kNames[] = {{"Default", 0}, {"Grass", 1}, {"Stone", 2},
                                          {"Flesh", 3},   {"Metal", 4}, {"Wood", 5}};
    return kNames;
}

inline std::span<const EnumName> EnumNamesOf(SoundType) {
    static constexpr EnumName kNames[] = {
        {"Footstep", 0},         {"BulletImpact", 1},    {"Chop", 2}, {"Hit", 3}, {"Jump", 4}, {"Land", 5},
        {"SpearPenetration", 6}, {"ArrowPenetration", 7}};
    return kNames;
}

inline std::span<const EnumName> EnumNamesOf(FootType) {
    static constexpr EnumName kNames[] = {{"Left", 0}, {"Right", 1}};
    return kNames;
}

} // namespace kindling

/*
 * Turns a tilt class into the per-axis limits that a rotation check compares against, and lists
 * the name and number pairs of the building enums.
 */
#include "building/building_space.h"

#include <limits>

namespace kindling {

Vector3 MaxAngleToVector3::Get(MaxAngle maxAngle) {
    constexpr float kAny = std::numeric_limits<float>::infinity();
    switch (maxAngle) {
    case MaxAngle::Platform:
    case MaxAngle::Structure:
        return {kAny, kAny, kAny};
    case MaxAngle::FreeObject:
        return {45.0f, kAny, 45.0f};
    case MaxAngle::WallObject:
        return {0.0f, kAny, 0.0f};
    // CeilingObject ends here too: it allows no tilt, and BuildingPiece::RotationIsAcceptable
    // accepts its upside-down pose before asking for limits.
    default:
        return Vector3::zero();
    }
}

std::span<const EnumName> EnumNamesOf(BuildingSpace) {
    // The numbers follow the enum's own values, which have gaps, so they are not positions in the
    // list.
    static constexpr EnumName kNames[] = {{"None", 0},   {"Foundation", 1}, {"Pillar", 2},       {"Wall", 5},
                                          {"Floor", 10}, {"Roof", 15},      {"OuterStairs", 20}, {"InnerStairs", 25},
                                          {"Door", 30},  {"Window", 35}};
    return kNames;
}

std::span<const EnumName> EnumNamesOf(PieceState) {
    static constexpr EnumName kNames[] = {{"Preview", 0}, {"Placed", 1}};
    return kNames;
}

std::span<const EnumName> EnumNamesOf(MaxAngle) {
    static constexpr EnumName kNames[] = {
        {"Platform", 0}, {"Structure", 1}, {"FreeObject", 2}, {"WallObject", 3}, {"CeilingObject", 4}};
    return kNames;
}

} // namespace kindling
